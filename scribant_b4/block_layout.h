// Layout of a bare script block and the little-endian helpers that read and
// write it.
#ifndef SCRIBANT_B4_BLOCK_LAYOUT_H
#define SCRIBANT_B4_BLOCK_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace b4 {

constexpr size_t kHeaderWordSize = 4;     // block offset 0: stanza table size
constexpr size_t kEntrySize = 4;          // label (2 bytes), start field (16 bits)
constexpr size_t kEntryLabelOffset = 0;
constexpr size_t kEntryStartOffset = 2;
constexpr size_t kEndMarkerSize = 4;      // FF FF FF FF after the last entry
constexpr size_t kTableOverhead = kHeaderWordSize + kEndMarkerSize;
constexpr uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr size_t kStanzaAlign = 8;        // start fields count units of 8 bytes
constexpr uint32_t kMaxStartField = 0xFFFF;
constexpr uint32_t kMaxTarget = 0xFFFF;   // pointer targets are 16-bit offsets
constexpr uint32_t kMaxCount = 0xFFFF;    // numStanze: four hex digits
constexpr size_t kMaxPointers = 0x10000;  // pointer numbers: four hex digits
constexpr size_t kMaxTableSize = kTableOverhead + kEntrySize * kMaxCount;
// Far above any script block or dump text of the game; keeps every size
// computed from a file length well inside the integer types.
constexpr long kMaxFileLength = 64L * 1024 * 1024;

inline uint32_t readLe16(const unsigned char* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

inline uint32_t readLe32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline void writeLe16(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}

inline void writeLe32(unsigned char* p, uint32_t v) {
    writeLe16(p, v & 0xFFFF);
    writeLe16(p + 2, v >> 16);
}

}  // namespace b4

#endif
