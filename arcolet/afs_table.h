// The table of an AFS archive, read and written in memory: the magic, the
// member count, one entry (offset, size) per member, and the name table some
// archives carry (its offset and size stored right after the table or in the
// last eight bytes of the header block; 48 bytes per member: name, date,
// size).
#ifndef ARCOLET_AFS_TABLE_H
#define ARCOLET_AFS_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AfsEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
};

using AfsDate = std::array<uint16_t, 6>;  // year, month, day, hour, minute, second

struct AfsName {
    std::string name;  // up to the first NUL of its 32 bytes
    AfsDate date{};
    uint32_t size = 0;  // the member's size as the name table holds it
};

// Where entry i lies from the archive's start, and where a table of count
// entries ends.
uint64_t afs_entry_place(uint32_t i);
uint64_t afs_table_end(uint32_t count);

// The magic and the count: head holds at least n bytes.
bool afs_has_magic(const unsigned char* head, size_t n);
uint32_t afs_count(const unsigned char* head);
void afs_write_head(unsigned char* head, uint32_t count);

// One entry's eight bytes.
AfsEntry afs_read_entry(const unsigned char* e);
void afs_write_entry(unsigned char* e, AfsEntry entry);

// The entries of an archive held whole in d (n bytes).
enum class AfsTableRead { kOk, kNotAnArchive, kOutsideFile, kTooMany };
AfsTableRead afs_read_entries(const unsigned char* d, size_t n, uint32_t max_entries, std::vector<AfsEntry>* out);

// The place of the pointer to a name table, or 0 when the archive has none:
// a pointer lies after the table and before header_end (the first member),
// points inside the file past the header block, holds room for every
// member's entry (at most max_size bytes) and covers no member.  *names
// receives the table's offset and size.
uint64_t afs_find_names(const unsigned char* d, size_t n, const std::vector<AfsEntry>& entries,
                        uint64_t header_end, uint64_t max_size, AfsEntry* names);

// Name table entry i of the table at t.
constexpr size_t kAfsNameEntrySize = 48;
AfsName afs_read_name(const unsigned char* t, uint32_t i);
void afs_write_name_size(unsigned char* t, uint32_t i, uint32_t size);

#endif
