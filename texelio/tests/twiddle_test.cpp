#include "twiddle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Twiddled place of (x, y): bit 2j is bit j of y, bit 2j+1 is bit j of x.
size_t interleave(unsigned x, unsigned y) {
    size_t t = 0;
    for (int j = 0; j < 16; j++) {
        t |= (size_t)((y >> j) & 1) << (2 * j);
        t |= (size_t)((x >> j) & 1) << (2 * j + 1);
    }
    return t;
}

std::vector<unsigned char> walk(const std::vector<unsigned char>& in, int side, TwiddleDirection direction) {
    std::vector<unsigned char> out(in.size(), 0xEE);
    TwiddleState st = {side, in.data(), out.data(), 0};
    VEST_twiddle(st, 0, 0, side, direction);
    EXPECT_EQ(st.index, in.size());
    return out;
}

TEST(Twiddle, SideTwoSwapsTheMiddleTexels) {
    std::vector<unsigned char> abcd = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(walk(abcd, 2, kTwiddledToRaw), (std::vector<unsigned char>{'A', 'C', 'B', 'D'}));
    EXPECT_EQ(walk(abcd, 2, kRawToTwiddled), (std::vector<unsigned char>{'A', 'C', 'B', 'D'}));
}

TEST(Twiddle, SideOneCopiesTheTexel) {
    EXPECT_EQ(walk({0x5A}, 1, kTwiddledToRaw), (std::vector<unsigned char>{0x5A}));
}

TEST(Twiddle, SideFourVisitsColumnPairsDownwards) {
    // Twiddled byte k holds k; in row order texel (x, y) then holds its
    // twiddled index: (0,0) (0,1) (1,0) (1,1) (0,2) (0,3) (1,2) (1,3) (2,0) ...
    std::vector<unsigned char> twiddled(16);
    for (int k = 0; k < 16; k++) twiddled[k] = (unsigned char)k;
    std::vector<unsigned char> raw = walk(twiddled, 4, kTwiddledToRaw);
    const int first_visited[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 0}};
    for (int k = 0; k < 9; k++) EXPECT_EQ(raw[first_visited[k][0] + first_visited[k][1] * 4], k) << k;
}

TEST(Twiddle, EveryTexelLandsOnItsInterleavedPlace) {
    for (int side : {8, 32, 64}) {
        std::vector<unsigned char> raw((size_t)side * side);
        for (size_t i = 0; i < raw.size(); i++) raw[i] = (unsigned char)(i * 13 + i / 256);
        std::vector<unsigned char> twiddled = walk(raw, side, kRawToTwiddled);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                ASSERT_EQ(twiddled[interleave(x, y)], raw[x + y * side]) << side << " " << x << "," << y;
        EXPECT_EQ(walk(twiddled, side, kTwiddledToRaw), raw);
    }
}

TEST(Twiddle, SideZeroVisitsNothing) {
    unsigned char in = 1, out = 2;
    TwiddleState st = {0, &in, &out, 0};
    VEST_twiddle(st, 0, 0, 0, kTwiddledToRaw);  // must return, not recurse without end
    EXPECT_EQ(st.index, 0u);
    EXPECT_EQ(out, 2);
}

}  // namespace
