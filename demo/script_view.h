// Reads back what the checks of the pass need from a script file: the words
// that locate its block and the data behind it, and its stanza table.
#ifndef VEST_DEMO_SCRIPT_VIEW_H
#define VEST_DEMO_SCRIPT_VIEW_H

#include <cstdint>
#include <vector>

#include "bytes.h"
#include "script_words.h"

namespace demo {

struct ScriptView {
    uint32_t blockSize = 0;
    uint32_t blockOffset = 0;
    uint32_t behind[kBehindWordCount] = {};
    uint32_t trailer = 0;
    uint32_t tableSize = 0;              // the block header word
    std::vector<uint16_t> labels;        // per stanza: first label byte low, second high
    std::vector<uint32_t> stanzaStart;   // in the text area
    std::vector<uint32_t> stanzaLength;  // bytes, padding included
};

// Fills `view` from `file`.  @return false when the header is too short,
// the block lies outside the file, or its table does not fit the block.
bool readScriptView(const Bytes& file, ScriptView& view);

}  // namespace demo

#endif
