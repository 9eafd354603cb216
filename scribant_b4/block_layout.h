// Layout of a bare script block; its fields are read and written with the
// suite's little-endian helpers (vest/bytes.h).
#ifndef SCRIBANT_B4_BLOCK_LAYOUT_H
#define SCRIBANT_B4_BLOCK_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "vest/bytes.h"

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

}  // namespace b4

#endif
