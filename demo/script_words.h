// Where a script file (".dat") keeps the words that locate its script block
// and the data behind it, and the layout of the block itself: Scribant's
// layout, under the names the demo uses.
#ifndef VEST_DEMO_SCRIPT_WORDS_H
#define VEST_DEMO_SCRIPT_WORDS_H

#include <cstddef>
#include <cstdint>

#include "script_layout.h"

namespace demo {

using ::kBlockOffsetOffset;
using ::kBlockSizeOffset;
// Ten words that locate data behind the block; the inserter moves those that
// are not 0 by the block's growth.
using ::kBehindWordCount;
using ::kBehindWordFirst;
using ::kBehindWordStep;
// One more word that moves with the growth, whatever its value.
using ::kTrailerWordOffset;
// The smallest header that holds every word above.
constexpr size_t kScriptHeaderSize = kTrailerWordOffset + 4;

constexpr size_t behindWordOffset(size_t k) { return kBehindWordFirst + k * kBehindWordStep; }

// Script block: header word (table size = text area offset), 4-byte stanza
// entries (two label bytes, 16-bit start in units of 8), end marker.
constexpr size_t kStanzaEntrySize = ::kEntrySize;
using ::kEndMarker;
using ::kStanzaUnit;
constexpr size_t kMaxStanzaStart = kMaxStartField * kStanzaUnit;
constexpr size_t kMaxPointerTarget = kMaxTarget;

}  // namespace demo

#endif
