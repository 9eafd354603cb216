// Round trips of the encoder through the decoder, and the codes the
// encoder's sections are built from.
#include <gtest/gtest.h>

#include <string>

#include "code_table.h"
#include "vcdiff_fixture.h"

namespace {

struct Pair {
    const char* name;
    std::string source, target;
};

// XOR with a nonzero constant changes each byte it touches and keeps the length. Edits start at
// every / 2: 200000 bytes with every = 20000 and n = 8 get ten, at 10000, 30000 and on to 190000.
// every must not be 0, or the loop would not advance.
std::string edited(std::string s, size_t every, size_t n) {
    for (size_t at = every / 2; at + n < s.size(); at += every)
        for (size_t i = 0; i < n; i++) s[at + i] = (char)(s[at + i] ^ 0x5A);
    return s;
}

std::vector<Pair> pairs() {
    std::string base = vd::sample_bytes(200000, 1);
    // 300000 bytes past kVcdWindow, so the encoder has to split this target into two windows.
    std::string big = vd::sample_bytes(kVcdWindow + 300000, 2);
    return {
        {"both_empty", "", ""},
        {"empty_target", base, ""},
        {"empty_source", "", base},
        {"identical", base, base},
        {"one_byte_each", "a", "b"},
        {"insertions", base, base.substr(0, 1000) + "NEW TEXT" + base.substr(1000, 50000) + std::string(300, 'x') + base.substr(51000)},
        {"deletions", base, base.substr(0, 7000) + base.substr(9000, 100000) + base.substr(150000)},
        {"edited_here_and_there", base, edited(base, 5000, 20)},
        {"all_new", base, vd::sample_bytes(100000, 9)},
        {"moved_blocks", base, base.substr(100000) + base.substr(0, 100000)},
        {"runs", std::string(5000, '\0'), std::string(3000, '\0') + std::string(9000, 'z') + "abc"},
        {"larger_than_a_window", big, edited(big, 70000, 100)},
        {"target_of_several_windows_from_nothing", "", big},
    };
}

TEST(VcdiffRoundTrip, EveryPairComesBackByteForByte) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        std::string delta = vd::encode(p.source, p.target), out, why;
        ASSERT_EQ(vd::decode(p.source, delta, &out, &why), 0) << why;
        // Compared inside EXPECT_TRUE so that a mismatch prints two sizes, not megabytes of binary
        // data.
        EXPECT_TRUE(out == p.target) << "sizes " << out.size() << " and " << p.target.size();
    }
}

TEST(VcdiffRoundTrip, SmallChangesGiveSmallDeltas) {
    std::string base = vd::sample_bytes(200000, 3);
    EXPECT_LT(vd::encode(base, base).size(), 100u);
    EXPECT_LT(vd::encode(base, edited(base, 20000, 8)).size(), 400u);
    // The seed must differ from base's: the same one would repeat base's first 50000 bytes. The
    // limit below comes to 51000 bytes.
    std::string fresh = vd::sample_bytes(50000, 4);
    // New bytes cost about themselves, not more.
    EXPECT_LT(vd::encode(base, fresh).size(), fresh.size() + fresh.size() / 50);
}

TEST(VcdiffCodeTable, FollowsTheDefaultLayout) {
    const VcdCodeTable& t = vcd_default_table();
    // The rows sit at the edges of the table's groups, where a group one entry too long or short
    // shows. Plain copies take 16 codes per mode from 19 on, so mode 8 ends at 19 + 8 * 16 + 15 =
    // 162.
    struct Row {
        int index;
        VcdCode code;
    } rows[] = {
        {0, {kVcdRun, 0, 0, kVcdNoop, 0, 0}},      {1, {kVcdAdd, 0, 0, kVcdNoop, 0, 0}},
        {18, {kVcdAdd, 17, 0, kVcdNoop, 0, 0}},    {19, {kVcdCopy, 0, 0, kVcdNoop, 0, 0}},
        {34, {kVcdCopy, 18, 0, kVcdNoop, 0, 0}},   {35, {kVcdCopy, 0, 1, kVcdNoop, 0, 0}},
        {162, {kVcdCopy, 18, 8, kVcdNoop, 0, 0}},  {163, {kVcdAdd, 1, 0, kVcdCopy, 4, 0}},
        {234, {kVcdAdd, 4, 0, kVcdCopy, 6, 5}},    {235, {kVcdAdd, 1, 0, kVcdCopy, 4, 6}},
        {246, {kVcdAdd, 4, 0, kVcdCopy, 4, 8}},    {247, {kVcdCopy, 4, 0, kVcdAdd, 1, 0}},
        {255, {kVcdCopy, 4, 8, kVcdAdd, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const VcdCode& c = t.code[r.index];
        EXPECT_EQ(c.type1, r.code.type1);
        EXPECT_EQ(c.size1, r.code.size1);
        EXPECT_EQ(c.mode1, r.code.mode1);
        EXPECT_EQ(c.type2, r.code.type2);
        EXPECT_EQ(c.size2, r.code.size2);
        EXPECT_EQ(c.mode2, r.code.mode2);
    }
    // Indexed by add size, mode, copy size. Modes 0 to 5 have 12 codes each, three copy sizes from
    // 4 for each add size from 1, which gives 203 here.
    EXPECT_EQ(t.add_copy[2][3][5], 163 + 3 * 12 + 1 * 3 + 1);
    EXPECT_EQ(t.copy_add[4][7][1], 254);
    // In modes 6 to 8 an add pairs only with a copy of 4, so size 5 has no code.
    EXPECT_EQ(t.add_copy[1][7][5], -1);
}

}  // namespace
