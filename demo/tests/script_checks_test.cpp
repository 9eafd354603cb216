#include "script_checks.h"

#include <gtest/gtest.h>

#include "bytes.h"
#include "sample_script.h"
#include "script_words.h"

namespace {

using demo::Bytes;

// What a correct insertion does to a script file whose block grows by d
// (a multiple of 8): the block takes d more bytes at its end, the data
// behind it moves, and the words that locate that data follow.
Bytes grow(const Bytes& file, long d) {
    Bytes out = file;
    uint32_t size = demo::readLe32(&file[demo::kBlockSizeOffset]);
    uint32_t offset = demo::readLe32(&file[demo::kBlockOffsetOffset]);
    out.insert(out.begin() + offset + size, size_t(d), 0);
    demo::putLe32(&out[demo::kBlockSizeOffset], uint32_t(size + d));
    for (size_t k = 0; k < demo::kBehindWordCount; k++) {
        uint8_t* w = &out[demo::behindWordOffset(k)];
        if (demo::readLe32(w) != 0) demo::putLe32(w, uint32_t(demo::readLe32(w) + d));
    }
    uint8_t* t = &out[demo::kTrailerWordOffset];
    demo::putLe32(t, uint32_t(demo::readLe32(t) + d));
    return out;
}

int failures(const Bytes& before, const Bytes& after, long d, int* total = nullptr) {
    demo::CheckList c;
    demo::checkGrownScript(c, before, after, d);
    if (total != nullptr) *total = c.total();
    return c.failures();
}

TEST(ScriptChecks, ACorrectInsertionPassesEveryCheck) {
    Bytes file;
    ASSERT_EQ(demo::sampleScriptFile(file), demo::kBuilt);
    int total = 0;
    EXPECT_EQ(failures(file, grow(file, 24), 24, &total), 0);
    EXPECT_GE(total, 16) << "every header word has its own check";
    EXPECT_EQ(failures(file, file, 0), 0);
}

TEST(ScriptChecks, EachFaultOfAnInsertionIsCaught) {
    Bytes file;
    ASSERT_EQ(demo::sampleScriptFile(file), demo::kBuilt);
    const Bytes good = grow(file, 16);
    const size_t zeroWord = demo::behindWordOffset(5);  // left 0 by the sample
    struct Case {
        const char* what;
        size_t at;  // byte to change in the good result
        uint8_t value;
    } cases[] = {
        {"block size word not updated", demo::kBlockSizeOffset, 0},
        {"block offset moved", demo::kBlockOffsetOffset, 0x50},
        {"a nonzero word left behind", demo::behindWordOffset(0), 0},
        {"a zero word moved", zeroWord, 0x10},
        {"word 232 not moved", demo::kTrailerWordOffset, 0},
        {"another header byte changed", 128, 0xEE},
        {"a byte behind the block changed", good.size() - 1, uint8_t(good.back() ^ 1)},
        {"a label changed", 320 + 4, 0x7F},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        ASSERT_LT(c.at, bad.size());
        if (bad[c.at] == c.value) bad[c.at] ^= 0xFF;
        else bad[c.at] = c.value;
        EXPECT_GT(failures(file, bad, 16), 0) << c.what;
    }
    EXPECT_GT(failures(file, good, 8), 0) << "growth differs from the expected";
    EXPECT_GT(failures(file, Bytes(file.begin(), file.begin() + 100), 16), 0) << "truncated header";
}

}  // namespace
