#include "afs_image.h"

#include "afs_table.h"
#include "work_limits.h"

std::string afs_read(const unsigned char* d, size_t n, uint32_t max_members, AfsImage* out) {
    *out = AfsImage();
    std::vector<AfsEntry> entries;
    switch (afs_read_entries(d, n, max_members, &entries)) {
    case AfsTableRead::kNotAnArchive: return "non è un archivio AFS";
    case AfsTableRead::kOutsideFile: return "la tabella dei membri esce dal file";
    case AfsTableRead::kTooMany: {
        out->over_limit = true;
        const uint32_t count = afs_count(d);
        return "troppi membri (" + std::to_string(count) + ", al massimo " + std::to_string(max_members) + ")";
    }
    case AfsTableRead::kOk: break;
    }
    const uint32_t count = (uint32_t)entries.size();
    Layout& l = out->layout;
    out->count = count;
    l.file_size = n;
    l.offsets.resize(count);
    l.sizes.resize(count);
    uint64_t first = n;
    for (uint32_t i = 0; i < count; i++) {
        l.offsets[i] = entries[i].offset;
        l.sizes[i] = entries[i].size;
        if (l.sizes[i] > 0 && l.offsets[i] < first) first = l.offsets[i];
    }
    if (first < afs_table_end(count)) return "un membro si sovrappone alla tabella";
    l.header_size = first;
    if (first > kMaxPatchedBlock) {
        out->over_limit = true;
        return "blocco di intestazione troppo grande";
    }
    AfsEntry names;
    out->names_pointer = afs_find_names(d, n, entries, first, kMaxPatchedBlock, &names);
    if (out->names_pointer != 0) {
        l.has_names = true;
        l.names_offset = names.offset;
        l.names_size = names.size;
    }
    std::string bad = layout_check(l);
    if (!bad.empty()) return bad;
    l.alignment = layout_alignment(l);
    if (l.has_names) {
        out->names.resize(count);
        out->dates.resize(count);
        for (uint32_t i = 0; i < count; i++) {
            const AfsName e = afs_read_name(d + l.names_offset, i);
            out->names[i] = e.name;
            out->dates[i] = e.date;
        }
    }
    return "";
}

void afs_patch_header(const AfsImage& img, const Plan& plan, const std::vector<uint64_t>& sizes,
                      std::vector<unsigned char>* header) {
    unsigned char* h = header->data();
    for (uint32_t i = 0; i < img.count; i++) {
        // An entry whose offset was left untouched (an empty member outside
        // the layout) keeps its word.
        afs_write_entry(h + afs_entry_place(i), AfsEntry{(uint32_t)plan.offsets[i], (uint32_t)sizes[i]});
    }
    if (img.names_pointer != 0) {
        const AfsEntry old = afs_read_entry(h + img.names_pointer);
        afs_write_entry(h + img.names_pointer, AfsEntry{(uint32_t)plan.names_offset, old.size});
    }
}

void afs_patch_names(const AfsImage& img, const std::vector<uint64_t>& sizes, std::vector<unsigned char>* names) {
    for (uint32_t i = 0; i < img.count; i++) {
        if (afs_read_name(names->data(), i).size == img.layout.sizes[i])
            afs_write_name_size(names->data(), i, (uint32_t)sizes[i]);
    }
}
