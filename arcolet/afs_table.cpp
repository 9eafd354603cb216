#include "afs_table.h"

#include <cstring>

#include "afs_layout.h"
#include "vest/bytes.h"

namespace {

constexpr size_t kAfsNameSize = 32;
constexpr size_t kAfsDateOffset = 32;  // six 16-bit words
constexpr size_t kAfsNameLengthOffset = 44;
constexpr size_t kPointerSize = 2 * kFieldSize;  // the name table's offset and size

bool names_fit(const unsigned char* d, size_t n, const std::vector<AfsEntry>& entries, uint64_t header_end,
               uint64_t max_size, uint64_t at) {
    if (at + kPointerSize > header_end) return false;
    const AfsEntry p = afs_read_entry(d + at);
    const uint64_t off = p.offset, size = p.size;
    if (off == 0 || size == 0) return false;
    if (off < header_end || off > n || size > n - off || size > max_size) return false;
    if (size < (uint64_t)entries.size() * kAfsNameEntrySize) return false;
    for (const AfsEntry& m : entries)
        if (m.size > 0 && m.offset < off + size && off < (uint64_t)m.offset + m.size) return false;
    return true;
}

}  // namespace

uint64_t afs_entry_place(uint32_t i) { return kTableOffset + (uint64_t)kEntrySize * i; }
uint64_t afs_table_end(uint32_t count) { return afs_entry_place(count); }

bool afs_has_magic(const unsigned char* head, size_t n) {
    return n >= kMagicSize && memcmp(head, kAfsMagic, kMagicSize) == 0;
}
uint32_t afs_count(const unsigned char* head) { return read_le32(head + kCountOffset); }
void afs_write_head(unsigned char* head, uint32_t count) {
    memcpy(head, kAfsMagic, kMagicSize);
    write_le32(head + kCountOffset, count);
}

AfsEntry afs_read_entry(const unsigned char* e) {
    AfsEntry r;
    r.offset = read_le32(e);
    r.size = read_le32(e + kFieldSize);
    return r;
}
void afs_write_entry(unsigned char* e, AfsEntry entry) {
    write_le32(e, entry.offset);
    write_le32(e + kFieldSize, entry.size);
}

AfsTableRead afs_read_entries(const unsigned char* d, size_t n, uint32_t max_entries, std::vector<AfsEntry>* out) {
    out->clear();
    if (n < kTableOffset || !afs_has_magic(d, n)) return AfsTableRead::kNotAnArchive;
    const uint32_t count = afs_count(d);
    if (afs_table_end(count) > n) return AfsTableRead::kOutsideFile;
    if (count > max_entries) return AfsTableRead::kTooMany;
    out->resize(count);
    for (uint32_t i = 0; i < count; i++) (*out)[i] = afs_read_entry(d + afs_entry_place(i));
    return AfsTableRead::kOk;
}

uint64_t afs_find_names(const unsigned char* d, size_t n, const std::vector<AfsEntry>& entries,
                        uint64_t header_end, uint64_t max_size, AfsEntry* names) {
    const uint64_t table_end = afs_table_end((uint32_t)entries.size());
    const uint64_t candidates[2] = {table_end, header_end >= kPointerSize ? header_end - kPointerSize : 0};
    for (uint64_t at : candidates) {
        if (at >= table_end && names_fit(d, n, entries, header_end, max_size, at)) {
            *names = afs_read_entry(d + at);
            return at;
        }
    }
    return 0;
}

AfsName afs_read_name(const unsigned char* t, uint32_t i) {
    const unsigned char* e = t + kAfsNameEntrySize * i;
    AfsName r;
    size_t len = 0;
    while (len < kAfsNameSize && e[len] != 0) len++;
    r.name.assign((const char*)e, len);
    for (size_t k = 0; k < r.date.size(); k++) r.date[k] = (uint16_t)read_le16(e + kAfsDateOffset + 2 * k);
    r.size = read_le32(e + kAfsNameLengthOffset);
    return r;
}

void afs_write_name_size(unsigned char* t, uint32_t i, uint32_t size) {
    write_le32(t + kAfsNameEntrySize * i + kAfsNameLengthOffset, size);
}
