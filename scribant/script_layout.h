// Where a script file keeps the words that locate its script block and the
// data behind it, the layout of the block, and the limits of the dump format.
#ifndef SCRIBANT_SCRIPT_LAYOUT_H
#define SCRIBANT_SCRIPT_LAYOUT_H

#include <cstddef>
#include <cstdint>

constexpr size_t kBlockSizeOffset = 120;
constexpr size_t kBlockOffsetOffset = 124;
// Ten words locating data behind the block; those not 0 move with the block.
constexpr size_t kBehindWordFirst = 132;
constexpr size_t kBehindWordStep = 8;
constexpr size_t kBehindWordCount = 10;
// One more word that moves with the block whatever its value.
constexpr size_t kTrailerWordOffset = 232;

// Block: header word (table size, also where the text area begins), 4-byte
// stanza entries (two label bytes, 16-bit start in units of 8), end marker.
constexpr size_t kEntrySize = 4;
constexpr size_t kEntryStartOffset = 2;
constexpr size_t kFirstEntryOffset = 4;
constexpr size_t kMinHeaderWord = 8;
constexpr size_t kStanzaUnit = 8;
constexpr uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr size_t kMaxStartField = 0xFFFF;

// The dump text numbers stanzas and pointers with four hexadecimal digits,
// and a pointer reaches the first 64 KB of the text area.
constexpr size_t kMaxStanzas = 0xFFFF;
constexpr size_t kMaxPointers = 0x10000;
constexpr size_t kMaxTarget = 0xFFFF;

#endif
