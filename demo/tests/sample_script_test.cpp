#include "sample_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "bytes.h"
#include "game_letters.h"
#include "script_file.h"
#include "script_words.h"
#include "translations.h"
#include "unit_walk.h"

namespace {

using demo::Bytes;
using demo::readLe16;
using demo::readLe32;

struct Walked {
    std::set<size_t> boundaries;
    std::vector<std::pair<uint8_t, size_t>> pointers;  // type, target
    std::map<std::string, int> seen;                   // first bytes of units, as hex text
    bool overrun = false;                              // an instruction ran past its stanza
};

Walked walkBlock(const Bytes& block) {
    Walked w;
    uint32_t table = readLe32(&block[0]);
    const uint8_t* area = &block[table];
    size_t areaSize = block.size() - table;
    for (size_t k = 0; 4 + 4 * k < table - 4; k++) {
        size_t start = size_t(readLe16(&block[4 + 4 * k + 2])) * 8;
        size_t end = std::min(size_t(readLe16(&block[4 + 4 * k + 6])) * 8, areaSize);
        for (const demo_test::Unit& u : demo_test::walkStanza(area, start, end)) {
            w.boundaries.insert(u.at);
            if (u.at + u.length > end) w.overrun = true;
            const uint8_t* p = area + u.at;
            char key[8];
            snprintf(key, sizeof key, u.length > 1 ? "%02X %02X" : "%02X", p[0], u.length > 1 ? p[1] : 0);
            w.seen[key]++;
            if (p[0] == 0x03 && (p[1] == 0x10 || p[1] == 0x20)) w.pointers.push_back({p[1], readLe16(p + 2)});
        }
    }
    return w;
}

TEST(SampleScript, BlockTableIsWellFormed) {
    Bytes block;
    ASSERT_EQ(demo::sampleScriptBlock(block), demo::kBuilt);
    uint32_t table = readLe32(&block[0]);
    size_t n = (table - 8) / 4;
    EXPECT_EQ(table, 4 * n + 8);
    EXPECT_GE(n, 5u);
    EXPECT_EQ(readLe32(&block[table - 4]), demo::kEndMarker);
    EXPECT_EQ((block.size() - table) % 8, 0u);
    // Stanzas follow one another from the start of the text area, each ending
    // where the next begins, the last at the end of the block.
    size_t expect = 0;
    std::set<uint16_t> labels;
    for (size_t k = 0; k < n; k++) {
        EXPECT_EQ(size_t(readLe16(&block[4 + 4 * k + 2])) * 8, expect) << k;
        labels.insert(readLe16(&block[4 + 4 * k]));
        size_t next = k + 1 < n ? size_t(readLe16(&block[4 + 4 * k + 6])) * 8 : block.size() - table;
        ASSERT_GT(next, expect) << "stanza " << k << " is empty";
        expect = next;
    }
    EXPECT_EQ(labels.size(), n) << "labels are not distinct";
}

TEST(SampleScript, PointersReachUnitBoundariesAndNoInstructionOverruns) {
    Bytes block;
    ASSERT_EQ(demo::sampleScriptBlock(block), demo::kBuilt);
    Walked w = walkBlock(block);
    EXPECT_FALSE(w.overrun);
    ASSERT_GE(w.pointers.size(), 5u);
    for (const auto& ptr : w.pointers)
        EXPECT_EQ(w.boundaries.count(ptr.second), 1u) << "target " << ptr.second << " is inside a unit";
    std::set<size_t> targets;
    for (const auto& ptr : w.pointers) targets.insert(ptr.second);
    EXPECT_EQ(targets.count(0), 1u) << "no pointer to the first stanza's first byte";
}

TEST(SampleScript, CarriesTheCodesOfARealScript) {
    Bytes block;
    ASSERT_EQ(demo::sampleScriptBlock(block), demo::kBuilt);
    Walked w = walkBlock(block);
    const char* wanted[] = {
        "17 01", "17 00",  // text elements
        "1D FF",           // pause (1D FF 0F)
        "1A", "1B", "1F",  // new box, wait, line break
        "17 40", "17 80",  // selection, item
        "03 10", "03 20",  // both pointer types
        "03 30",           // an op03 that is no pointer
        "12", "17",        // an unknown code, a 17 with an unknown second byte
        "9A",              // a glyph with no printable form
    };
    for (const char* k : wanted) EXPECT_GT(w.seen[k], 0) << k;
    size_t pause = 0;
    for (size_t i = 0; i + 2 < block.size(); i++)
        if (block[i] == 0x1D && block[i + 1] == 0xFF && block[i + 2] == 0x0F) pause++;
    EXPECT_GT(pause, 0u);
}

TEST(SampleScript, FileLocatesBlockAndDataAroundIt) {
    Bytes block, file;
    ASSERT_EQ(demo::sampleScriptBlock(block), demo::kBuilt);
    ASSERT_EQ(demo::sampleScriptFile(file), demo::kBuilt);
    uint32_t size = readLe32(&file[demo::kBlockSizeOffset]);
    uint32_t offset = readLe32(&file[demo::kBlockOffsetOffset]);
    ASSERT_EQ(size, block.size());
    ASSERT_GT(offset, demo::kScriptHeaderSize) << "no data before the block";
    ASSERT_LT(size_t(offset) + size, file.size()) << "no data behind the block";
    EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + offset));

    uint32_t behind = offset + size, last = behind;
    size_t zero = 0;
    for (size_t k = 0; k < demo::kBehindWordCount; k++) {
        uint32_t w = readLe32(&file[demo::behindWordOffset(k)]);
        if (w == 0) {
            zero++;
            continue;
        }
        EXPECT_GE(w, last) << "word " << demo::behindWordOffset(k) << " does not point behind the block in order";
        EXPECT_LT(w, file.size());
        last = w;
    }
    EXPECT_EQ(zero, sizeof demo::kSampleZeroWords / sizeof demo::kSampleZeroWords[0]);
    EXPECT_LT(zero, demo::kBehindWordCount);
    uint32_t trailer = readLe32(&file[demo::kTrailerWordOffset]);
    EXPECT_GT(trailer, last);
    EXPECT_LT(trailer, file.size());
}

TEST(SampleScript, EveryTranslatedLineIsOnceInTheSceneAndGetsLonger) {
    Bytes block;
    ASSERT_EQ(demo::sampleScriptBlock(block), demo::kBuilt);
    std::string text(block.begin(), block.end());
    for (size_t i = 0; i < demo::kTranslationCount; i++) {
        const std::string en = demo::kTranslations[i].english;
        size_t at = text.find(en);
        ASSERT_NE(at, std::string::npos) << en;
        EXPECT_EQ(text.find(en, at + 1), std::string::npos) << en;
        std::string it;
        ASSERT_TRUE(demo::toDumpText(demo::kTranslations[i].italian, it)) << en;
        EXPECT_GT(it.size(), en.size()) << en;
    }
}

TEST(SampleScript, TranslationUsesEveryLowerCaseAccentedLetter) {
    std::string all;
    for (size_t i = 0; i < demo::kTranslationCount; i++) {
        std::string it;
        ASSERT_TRUE(demo::toDumpText(demo::kTranslations[i].italian, it));
        all += it;
    }
    for (char letter : std::string("\xE0\xE8\xE9\xEC\xF2\xF9"))  // à è é ì ò ù in the dump text
        EXPECT_NE(all.find(letter), std::string::npos) << int((unsigned char)letter);
}

}  // namespace
