// Where a script file (".dat") keeps the words that locate its script block
// and the data behind it, and the layout of the block itself.
#ifndef VEST_DEMO_SCRIPT_LAYOUT_H
#define VEST_DEMO_SCRIPT_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace demo {

constexpr size_t kBlockSizeOffset = 120;
constexpr size_t kBlockOffsetOffset = 124;
// Ten words that locate data behind the block; the inserter moves those that
// are not 0 by the block's growth.
constexpr size_t kBehindWordFirst = 132;
constexpr size_t kBehindWordStep = 8;
constexpr size_t kBehindWordCount = 10;
// One more word that moves with the growth, whatever its value.
constexpr size_t kTrailerWordOffset = 232;
// The smallest header that holds every word above.
constexpr size_t kScriptHeaderSize = kTrailerWordOffset + 4;

constexpr size_t behindWordOffset(size_t k) { return kBehindWordFirst + k * kBehindWordStep; }

// Script block: header word (table size = text area offset), 4-byte stanza
// entries (two label bytes, 16-bit start in units of 8), end marker.
constexpr size_t kStanzaEntrySize = 4;
constexpr size_t kStanzaUnit = 8;
constexpr uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr size_t kMaxStanzaStart = 0xFFFF * kStanzaUnit;
constexpr size_t kMaxPointerTarget = 0xFFFF;

}  // namespace demo

#endif
