#include "script_file.h"

#include "script_words.h"

namespace demo {

namespace {

bool isZeroWord(size_t k) {
    for (size_t z : kSampleZeroWords)
        if (z == k) return true;
    return false;
}

// Filler for the bytes no tool interprets; a pattern, so that a byte moved
// or lost shows.
uint8_t filler(size_t i, uint8_t seed) { return uint8_t(i * 7 + seed); }

size_t recordLength(size_t k) { return 16 + 4 * k; }
constexpr size_t kTrailerLength = 16;

}  // namespace

void makeScriptFile(const Bytes& block, Bytes& file) {
    file.assign(kSampleBlockOffset, 0);
    for (size_t i = 0; i < kSampleBlockOffset; i++) file[i] = filler(i, 0x31);
    file.insert(file.end(), block.begin(), block.end());

    putLe32(&file[kBlockSizeOffset], uint32_t(block.size()));
    putLe32(&file[kBlockOffsetOffset], uint32_t(kSampleBlockOffset));
    for (size_t k = 0; k < kBehindWordCount; k++) {
        uint8_t* word = &file[behindWordOffset(k)];
        if (isZeroWord(k)) {
            putLe32(word, 0);
            putLe32(word + 4, 0);
            continue;
        }
        // The word after each offset holds its record's length; the inserter
        // leaves it alone, as it must.
        putLe32(word, uint32_t(file.size()));
        putLe32(word + 4, uint32_t(recordLength(k)));
        for (size_t i = 0; i < recordLength(k); i++) file.push_back(filler(i, uint8_t(0x40 + k)));
    }
    putLe32(&file[kTrailerWordOffset], uint32_t(file.size()));
    for (size_t i = 0; i < kTrailerLength; i++) file.push_back(filler(i, 0xE0));
}

}  // namespace demo
