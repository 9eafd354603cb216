// The head and entry table of a PVMH pack.  Multi-byte fields are
// little-endian: the magic, the header length H (the data area begins at
// 8 + H), the count at 10, and from 12 one 38-byte entry per texture: a
// 2-byte word, the 28-byte name, 8 bytes more.  Packs store the count in 16
// bits, so the entries begin right after it; Borsolo reads the count as the
// 32-bit word at 10, the image library only where that word fits the table.
// The game's textures lie in slots of 6176 bytes, 6160 of them the texture.
#ifndef BORSOLO_PVMH_TABLE_H
#define BORSOLO_PVMH_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kPvmhHeadSize = 8;  // magic and header length
constexpr uint64_t kPvmhCountOffset = 10;
constexpr size_t kPvmhNameSize = 28;
constexpr uint64_t kPvmhSlotSize = 6176;
constexpr size_t kPvmhTextureSize = 6160;

// The head's eight bytes.
bool pvmh_has_magic(const unsigned char* head);
uint64_t pvmh_data_start(const unsigned char* head);

// Where the name of entry i lies, and where a table of count entries ends.
uint64_t pvmh_name_place(uint64_t i);
uint64_t pvmh_table_end(uint64_t count);

// A name's 28 bytes up to the first NUL (all 28 when there is none).
std::string pvmh_name(const unsigned char* p);

// The table of a pack held whole in pack (n bytes).
struct PvmhTable {
    uint64_t data_start = 0;
    uint64_t count = 0;  // as declared (also when the table does not fit)
    std::vector<std::string> names;
};
enum class PvmhTableRead { kOk, kNotAPack, kHeaderPastFile, kTableTooLong };
// The count is the 32-bit word where the table of that many entries ends
// within the header, else its lower 16 bits; either way, nothing of the
// table lies beyond the header.
PvmhTableRead pvmh_read_table(const unsigned char* pack, size_t n, PvmhTable* out);

#endif
