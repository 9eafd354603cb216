// The PVMH texture pack kind: a folder of its textures; the pack itself is
// kept aside, since a rebuild writes the edited textures over their own
// places, and reads the pack it made back entry by entry.
#include <algorithm>

#include "container_kind.h"
#include "file_io.h"
#include "hidden_copies.h"
#include "immagini.h"
#include "work_limits.h"
#include "member_type.h"

namespace {

Opening open(const unsigned char* d, size_t n, int type, bool deep, Opened* out, std::string* why) {
    if (type != kTypePvmh) return Opening::kNotMine;
    if (deep) {
        *why = nested_too_deep();
        return Opening::kOverLimit;
    }
    std::vector<PvmhEntry> entries;
    if (pvmh_entries(d, n, &entries, why) != 0) return Opening::kRefused;
    if (entries.size() > kMaxMembers) {
        *why = "troppe texture (" + std::to_string(entries.size()) + ", al massimo " + std::to_string(kMaxMembers) + ")";
        return Opening::kOverLimit;
    }
    out->layout.file_size = n;
    for (const PvmhEntry& e : entries) {
        out->stored.push_back(e.name);
        out->layout.offsets.push_back(e.offset);
        out->layout.sizes.push_back(e.size);
    }
    return Opening::kOpened;
}

// The pack is kept whole and checked against its hash when read.
std::string check(const Node& n, uint64_t skeleton) {
    return skeleton != n.size ? n.path + ": lo scheletro non corrisponde alla dimensione" : "";
}

// Textures are written over their own places.
Failure plan(const Node& n, Prep* p) {
    p->size = n.size;
    return {};
}

// The original with every changed texture written over its place, read
// back entry by entry.
Failure write(KindWriter& w, const Node& n, Prep* p) {
    std::vector<unsigned char> orig, out;
    std::string err = read_whole(join_path(w.work(), skeleton_store(n.path)), kMaxFileSize, &orig);
    if (err.empty() && hash_bytes(orig.data(), orig.size()) != n.hash) err = skeleton_edited(n.path);
    if (!err.empty()) return {"", err};
    std::vector<std::vector<uint8_t>> textures(n.members.size());
    for (size_t i = 0; i < n.members.size(); i++) {
        Prep& m = p->members[i];
        if (m.source == Prep::kMemory) {
            textures[i] = m.bytes;
        } else if (m.source == Prep::kWorkFile) {
            err = read_whole(m.file, kMaxFileSize, &textures[i]);
            if (!err.empty()) return {"", err};
            if (hash_bytes(textures[i].data(), textures[i].size()) == n.members[i].hash) textures[i].clear();
            else w.replaced(n.members[i], &m);
        }
    }
    if (pvmh_rebuild(orig.data(), orig.size(), textures, &out, &err) != 0) return {n.path, err};
    std::vector<PvmhEntry> entries;
    std::string why;
    if (pvmh_entries(out.data(), out.size(), &entries, &why) != 0 || entries.size() != n.members.size())
        return {n.path, "il pacchetto ricostruito non si rilegge"};
    for (size_t i = 0; i < entries.size(); i++) {
        const std::vector<uint8_t>& want = textures[i];
        const unsigned char* got = out.data() + entries[i].offset;
        bool same = want.empty() ? hash_bytes(got, (size_t)entries[i].size) == n.members[i].hash
                                 : entries[i].size >= want.size() && std::equal(want.begin(), want.end(), got);
        if (!same) return {n.path, "texture " + n.members[i].name + " diversa da quella scritta"};
        p->members[i].written_hash = hash_bytes(got, (size_t)entries[i].size);
        w.bytes_done(entries[i].size);
    }
    w.sink().put(out.data(), out.size());
    return {};
}

// Read back as it is made.
std::string read_back_pack(FILE*, uint64_t, const Node&, const Prep&) { return ""; }

}  // namespace

extern const ContainerKind kPvmhKind = {NodeKind::kPvmh, "pvmh", "pacchetto PVMH", false, true, false,
                                        open, check, plan, write, read_back_pack};
