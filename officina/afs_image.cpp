#include "afs_image.h"

#include <cstring>

#include "afs_layout.h"
#include "limits.h"
#include "vest/bytes.h"

namespace {

// A name table pointer holds a place after the table, inside the file,
// room for every member's entry, and does not cover a member.
bool names_fit(const AfsImage& img, uint64_t at, const unsigned char* d, size_t n) {
    if (at + 8 > img.layout.header_size) return false;
    uint64_t off = read_le32(d + at), size = read_le32(d + at + 4);
    if (off == 0 || size == 0) return false;
    if (off < img.layout.header_size || off > n || size > n - off || size > kMaxPatchedBlock) return false;
    if (size < (uint64_t)img.count * kAfsNameEntrySize) return false;
    for (uint32_t i = 0; i < img.count; i++) {
        uint64_t mo = img.layout.offsets[i], ms = img.layout.sizes[i];
        if (ms > 0 && mo < off + size && off < mo + ms) return false;
    }
    return true;
}

}  // namespace

std::string afs_read(const unsigned char* d, size_t n, uint32_t max_members, AfsImage* out) {
    *out = AfsImage();
    if (n < kTableOffset || memcmp(d, kAfsMagic, kMagicSize) != 0) return "non è un archivio AFS";
    uint32_t count = read_le32(d + kCountOffset);
    uint64_t table_end = kTableOffset + (uint64_t)count * kEntrySize;
    if (table_end > n) return "la tabella dei membri esce dal file";
    if (count > max_members) {
        out->over_limit = true;
        return "troppi membri (" + std::to_string(count) + ", al massimo " + std::to_string(max_members) + ")";
    }
    Layout& l = out->layout;
    out->count = count;
    l.file_size = n;
    l.offsets.resize(count);
    l.sizes.resize(count);
    uint64_t first = n;
    for (uint32_t i = 0; i < count; i++) {
        l.offsets[i] = read_le32(d + kTableOffset + kEntrySize * i);
        l.sizes[i] = read_le32(d + kTableOffset + kEntrySize * i + kFieldSize);
        if (l.sizes[i] > 0 && l.offsets[i] < first) first = l.offsets[i];
    }
    if (first < table_end) return "un membro si sovrappone alla tabella";
    l.header_size = first;
    if (first > kMaxPatchedBlock) {
        out->over_limit = true;
        return "blocco di intestazione troppo grande";
    }
    // The pointer right after the table, or the last eight bytes of the
    // header block.
    uint64_t candidates[2] = {table_end, first >= 8 ? first - 8 : 0};
    for (uint64_t at : candidates) {
        if (at >= table_end && names_fit(*out, at, d, n)) {
            out->names_pointer = at;
            l.has_names = true;
            l.names_offset = read_le32(d + at);
            l.names_size = read_le32(d + at + 4);
            break;
        }
    }
    std::string bad = layout_check(l);
    if (!bad.empty()) return bad;
    l.alignment = layout_alignment(l);
    if (l.has_names) {
        out->names.resize(count);
        out->dates.resize(count);
        for (uint32_t i = 0; i < count; i++) {
            const unsigned char* e = d + l.names_offset + kAfsNameEntrySize * i;
            size_t len = 0;
            while (len < kAfsNameSize && e[len] != 0) len++;
            out->names[i].assign((const char*)e, len);
            for (int k = 0; k < 6; k++) out->dates[i][k] = (uint16_t)read_le16(e + kAfsDateOffset + 2 * k);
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
        write_le32(h + kTableOffset + kEntrySize * i, (uint32_t)plan.offsets[i]);
        write_le32(h + kTableOffset + kEntrySize * i + kFieldSize, (uint32_t)sizes[i]);
    }
    if (img.names_pointer != 0) write_le32(h + img.names_pointer, (uint32_t)plan.names_offset);
}

void afs_patch_names(const AfsImage& img, const std::vector<uint64_t>& sizes, std::vector<unsigned char>* names) {
    for (uint32_t i = 0; i < img.count; i++) {
        unsigned char* e = names->data() + kAfsNameEntrySize * i + kAfsNameLengthOffset;
        if (read_le32(e) == img.layout.sizes[i]) write_le32(e, (uint32_t)sizes[i]);
    }
}
