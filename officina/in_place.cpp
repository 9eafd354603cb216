#include "in_place.h"

#include "container_kind.h"
#include "hash.h"
#include "platform.h"
#include "regions.h"

namespace {

// Writing over pays when it spares most of the file.
const uint64_t kShareWritten = 4;  // at most a quarter of the file is written

bool write_patch(FILE* f, const Patch& pt) {
    return plat_seek64(f, pt.at) == 0 && plat_fwrite(pt.bytes.data(), 1, pt.bytes.size(), f) == pt.bytes.size();
}

// The patches over f, each after keeping in *undo what it covers.
bool write_over(FILE* f, const std::vector<Patch>& patches, std::vector<Patch>* undo) {
    for (const Patch& pt : patches) {
        Patch was{pt.at, std::vector<unsigned char>(pt.bytes.size())};
        if (plat_seek64(f, pt.at) != 0 || fread(was.bytes.data(), 1, was.bytes.size(), f) != was.bytes.size()) return false;
        undo->push_back(std::move(was));
        if (!write_patch(f, pt)) return false;
    }
    return fflush(f) == 0;
}

// The file back as it was before the patches.  @return whether it is.
bool put_back(InPlace& ip) {
    if (ip.undo.empty()) return true;
    FILE* f = plat_open_update(plat_name_from_utf8(ip.path).c_str());
    if (f == nullptr) return false;
    bool ok = true;
    for (const Patch& pt : ip.undo) ok = ok && write_patch(f, pt);
    ok = plat_fclose(f) == 0 && ok;
    if (ok) ip.undo.clear();
    return ok;
}

// The file read back as planned, and its hash.  @return "" or why not.
std::string check_written(InPlace& ip) {
    FILE* f = plat_open_input(plat_name_from_utf8(ip.path).c_str());
    if (f == nullptr) return "verifica non riuscita, non rileggibile";
    std::string bad = read_back(f, 0, *ip.node, *ip.prep);
    // Only the blocks written over are hashed again, unless the file
    // must come out as the original: then it is read whole.
    KeyList& blocks = ip.prep->blocks;
    std::vector<char> touched(blocks.size(), 0);
    for (const Patch& pt : ip.patches)
        for (uint64_t b = pt.at / BlockHash::kBlock; b * BlockHash::kBlock < pt.at + pt.bytes.size(); b++) {
            if (b >= touched.size()) bad = "non rileggibile";
            else touched[b] = 1;
        }
    for (size_t b = 0; bad.empty() && b < touched.size(); b++)
        if (touched[b] && !hash_blocks(f, b, 1, &blocks)) bad = "non rileggibile";
    ip.prep->written_hash.clear();
    if (bad.empty() && !ip.edited && (plat_seek64(f, 0) != 0 || !hash_rest(f, &ip.prep->written_hash))) bad = "non rileggibile";
    fclose(f);
    if (!bad.empty()) return "verifica non riuscita, " + bad;
    if (!ip.edited && ip.prep->written_hash != ip.node->hash) return "il file ricostruito senza modifiche differisce dall'originale";
    return "";
}

}  // namespace

uint64_t in_place_plan(const std::string& path, const Node& n, const RecordEntry& was,
                       const KeyList& places, uint64_t budget, Prep* p) {
    // The kinds not kept whole are those laid out by regions.h.
    const ContainerKind* kind = container_kind(n.kind);
    if (kind == nullptr || kind->kept_whole || p->source != Prep::kContainer || p->plan.total != was.size ||
        was.blocks.size() != (was.size + BlockHash::kBlock - 1) / BlockHash::kBlock ||
        places.size() != n.members.size() || was.members.size() != places.size() || p->members.size() != places.size())
        return 0;
    bool any = false;
    for (size_t i = 0; i < places.size(); i++) {
        Prep& m = p->members[i];
        m.skipped = places[i] == was.members[i] && !m.edited && m.source != Prep::kMemory;
        any = any || m.skipped;
    }
    // What is left to write counts the fill between members in place as in
    // place too: an archive of small members is mostly fill.
    const uint64_t left = regions_bytes_written(*p);
    FILE* f = any && left <= p->plan.total / kShareWritten && left <= budget ? plat_open_update(plat_name_from_utf8(path).c_str()) : nullptr;
    if (f == nullptr) {
        for (Prep& m : p->members) m.skipped = false;
        return 0;
    }
    fclose(f);
    return left;
}

std::string in_place_apply(std::vector<InPlace>* all, bool* restored) {
    std::string err;
    for (InPlace& ip : *all) {
        FILE* f = plat_open_update(plat_name_from_utf8(ip.path).c_str());
        bool ok = f != nullptr && write_over(f, ip.patches, &ip.undo);
        if (f != nullptr && plat_fclose(f) != 0) ok = false;
        err = ok ? check_written(ip) : "Impossibile scrivere il file " + ip.path;
        if (!err.empty()) {
            if (ok) err = ip.path + ": " + err;
            break;
        }
    }
    *restored = true;
    if (err.empty()) return "";
    for (InPlace& ip : *all) *restored = put_back(ip) && *restored;
    return err;
}
