// The AFS archive kind: a folder of its members (named by the archive's
// name table, when it has one), laid out again in the image of the
// original with its header block and name table patched.
#include <algorithm>

#include "afs_image.h"
#include "afs_layout.h"
#include "container_kind.h"
#include "work_limits.h"
#include "member_type.h"
#include "regions.h"

namespace {

Opening open(const unsigned char* d, size_t n, int type, bool deep, Opened* out, std::string* why) {
    if (type != kTypeAfs) return Opening::kNotMine;
    if (deep) {
        *why = nested_too_deep();
        return Opening::kOverLimit;
    }
    AfsImage img;
    *why = afs_read(d, n, kMaxMembers, &img);
    if (!why->empty()) return img.over_limit ? Opening::kOverLimit : Opening::kRefused;
    out->layout = img.layout;
    out->names_pointer = img.names_pointer;
    out->stored = img.names;
    out->dates = img.dates;
    return Opening::kOpened;
}

// The member table in the header block and the name table beside it.
std::string table(const Node& n) {
    const Layout& l = n.layout;
    uint64_t table_end = afs_table_end((uint32_t)n.members.size());
    if (l.header_size < table_end) return n.path + ": intestazione più piccola della tabella dei membri";
    if (l.header_size > kMaxPatchedBlock) return n.path + ": intestazione troppo grande";
    if (!l.has_names) return "";
    if (n.names_pointer < table_end || n.names_pointer > l.header_size - 8)
        return n.path + ": puntatore della tabella dei nomi fuori dall'intestazione";
    if (l.names_offset < l.header_size || l.names_size > kMaxPatchedBlock ||
        l.names_size < kAfsNameEntrySize * (uint64_t)n.members.size())
        return n.path + ": tabella dei nomi non valida";
    return "";
}

std::string check(const Node& n, uint64_t skeleton) {
    if (n.size > kMaxFileSize) return n.path + ": dimensione non valida";
    return regions_check(n, skeleton, table);
}

Failure plan(const Node& n, Prep* p) {
    Failure f = regions_plan(n, p);
    if (!f.failed() && p->plan.total > kMaxFileSize) return {n.path, "l'archivio supererebbe 4 GiB"};
    return f;
}

// The member table and the name table's entry, where the check put it.
uint64_t patched_end(const Node& n) {
    const uint64_t table_end = afs_table_end((uint32_t)n.members.size());
    return n.layout.has_names ? std::max(table_end, n.names_pointer + 8) : table_end;
}

void patch_apply(const Node& n, const Prep& p, std::vector<unsigned char>* header, std::vector<unsigned char>* names) {
    AfsImage img;
    img.layout = n.layout;
    img.count = (uint32_t)n.members.size();
    img.names_pointer = n.names_pointer;
    afs_patch_header(img, p.plan, p.sizes, header);
    if (names != nullptr) afs_patch_names(img, p.sizes, names);
}

const HeaderPatch kPatch = {patched_end, patch_apply};

Failure write(KindWriter& w, const Node& n, Prep* p) { return regions_write(w, n, p, &kPatch); }

// The table as planned, then the members.
std::string read_back_afs(FILE* f, uint64_t base, const Node& n, const Prep& p) {
    std::vector<unsigned char> head(afs_table_end((uint32_t)n.members.size()));
    if (plat_seek64(f, base) != 0 || fread(head.data(), 1, head.size(), f) != head.size()) return "non rileggibile";
    if (!afs_has_magic(head.data(), head.size()) || afs_count(head.data()) != n.members.size())
        return "intestazione diversa da quella prevista";
    for (uint32_t i = 0; i < n.members.size(); i++) {
        const AfsEntry e = afs_read_entry(head.data() + afs_entry_place(i));
        if (e.offset != (uint32_t)p.plan.offsets[i] || e.size != (uint32_t)p.sizes[i])
            return "voce " + std::to_string(i + 1) + " della tabella diversa da quella prevista";
    }
    return regions_read_back(f, base, n, p);
}

}  // namespace

extern const ContainerKind kAfsKind = {NodeKind::kAfs, "afs", "archivio AFS", false, false, true,
                                       open, check, plan, write, read_back_afs};
