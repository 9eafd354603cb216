#include "script_checks.h"

#include "script_view.h"
#include "script_words.h"

namespace demo {

namespace {

bool isMovedWord(size_t at) {
    if (at == kBlockSizeOffset || at == kTrailerWordOffset) return true;
    for (size_t k = 0; k < kBehindWordCount; k++)
        if (at == behindWordOffset(k)) return true;
    return false;
}

// Bytes before the block, apart from the words that follow the growth.
bool sameBefore(const Bytes& before, const Bytes& after, size_t blockOffset) {
    if (before.size() < blockOffset || after.size() < blockOffset) return false;
    for (size_t i = 0; i < blockOffset; i++) {
        if (i % 4 == 0 && isMovedWord(i) && i + 4 <= kScriptHeaderSize) {
            i += 3;
            continue;
        }
        if (before[i] != after[i]) return false;
    }
    return true;
}

bool sameBehind(const Bytes& before, const Bytes& after, const ScriptView& b, const ScriptView& a) {
    size_t from = size_t(b.blockOffset) + b.blockSize, to = size_t(a.blockOffset) + a.blockSize;
    if (before.size() - from != after.size() - to) return false;
    for (size_t i = 0; from + i < before.size(); i++)
        if (before[from + i] != after[to + i]) return false;
    return true;
}

uint32_t grown(uint32_t word, long growth) { return uint32_t(long(word) + growth); }

}  // namespace

void checkGrownScript(CheckList& checks, const Bytes& before, const Bytes& after, long growth) {
    ScriptView b, a;
    if (!checks.check(readScriptView(before, b) && readScriptView(after, a),
                      "both script files have a readable header and stanza table"))
        return;
    checks.check(long(after.size()) == long(before.size()) + growth, "file size %zu -> %zu, grown by d = %ld",
                 before.size(), after.size(), growth);
    checks.check(a.blockSize == grown(b.blockSize, growth), "word 120 (block size) %u -> %u, the new block size",
                 b.blockSize, a.blockSize);
    checks.check(a.blockOffset == b.blockOffset, "word 124 (block offset) %u -> %u, unchanged", b.blockOffset,
                 a.blockOffset);
    for (size_t k = 0; k < kBehindWordCount; k++) {
        unsigned at = unsigned(behindWordOffset(k));
        if (b.behind[k] == 0)
            checks.check(a.behind[k] == 0, "word %u %u -> %u, stays 0", at, b.behind[k], a.behind[k]);
        else
            checks.check(a.behind[k] == grown(b.behind[k], growth), "word %u %u -> %u, moved by d", at, b.behind[k],
                         a.behind[k]);
    }
    checks.check(a.trailer == grown(b.trailer, growth), "word 232 %u -> %u, moved by d", b.trailer, a.trailer);
    checks.check(sameBefore(before, after, b.blockOffset), "every other byte before the block is unchanged");
    checks.check(a.blockOffset == b.blockOffset && sameBehind(before, after, b, a),
                 "the data behind the block moved by d, byte for byte");
    checks.check(a.tableSize == b.tableSize && a.labels == b.labels,
                 "the stanza table keeps its %zu stanzas and their labels", b.labels.size());
}

}  // namespace demo
