#include "texture.h"

#include <gtest/gtest.h>

#include <string>

#include "files.h"

namespace {

using demo::Bytes;

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(Twiddle, InterleavesColumnAndRowWithTheRowInTheLowBit) {
    // Side 2: rows A B / C D are stored A C B D.
    EXPECT_EQ(str(demo::twiddle(Bytes{'A', 'B', 'C', 'D'}, 2)), "ACBD");
    // Side 4, each texel holding its row-order index x + 4y: the stored order
    // visits (0,0) (0,1) (1,0) (1,1) (0,2) (0,3) (1,2) (1,3) (2,0) ...
    Bytes rows(16);
    for (size_t i = 0; i < 16; i++) rows[i] = uint8_t(i);
    EXPECT_EQ(vt::hex(str(demo::twiddle(rows, 4))),
              vt::hex(vt::bytes({0, 4, 1, 5, 8, 12, 9, 13, 2, 6, 3, 7, 10, 14, 11, 15})));
    EXPECT_EQ(str(demo::twiddle(Bytes{'z'}, 1)), "z");
}

TEST(SampleTexture, HeaderDescribesASquareTextureOfOneBytePerTexel) {
    const size_t side = demo::kSampleTextureSide;
    Bytes t = demo::sampleTexture(side);
    ASSERT_EQ(t.size(), demo::kTextureHeaderSize + side * side);
    std::string s = str(t);
    EXPECT_EQ(s.substr(0, 4), "GBIX");
    EXPECT_EQ(s.substr(16, 4), "PVRT");
    EXPECT_EQ(vt::get_le32(s, 20), t.size() - 24) << "length from offset 24 to the end";
    EXPECT_EQ(demo::readLe16(&t[28]), side);
    EXPECT_EQ(demo::readLe16(&t[30]), side);
    Bytes data(t.begin() + demo::kTextureHeaderSize, t.end());
    EXPECT_EQ(data, demo::twiddle(demo::samplePicture(side), side));
}

TEST(SampleTexture, PictureShowsAMisplacedTexel) {
    // A picture equal to its mirror or transpose would hide a converter that
    // swaps x and y or reverses an axis.
    const size_t side = demo::kSampleTextureSide;
    Bytes p = demo::samplePicture(side);
    bool transposed = true, mirrored = true, flipped = true;
    for (size_t y = 0; y < side; y++)
        for (size_t x = 0; x < side; x++) {
            transposed = transposed && p[x + y * side] == p[y + x * side];
            mirrored = mirrored && p[x + y * side] == p[(side - 1 - x) + y * side];
            flipped = flipped && p[x + y * side] == p[x + (side - 1 - y) * side];
        }
    EXPECT_FALSE(transposed);
    EXPECT_FALSE(mirrored);
    EXPECT_FALSE(flipped);
    EXPECT_NE(p, demo::twiddle(p, side)) << "twiddled and row order must differ";
}

// The other two formats: a 16-bit texture without a GBIX block, its texels
// twiddled two bytes at a time, and a VQ texture of the pack's 6160 bytes.
TEST(SampleTexture, ColourAndVqTexturesHaveTheirFormatsAndSizes) {
    Bytes c = demo::sampleColourTexture(16);
    ASSERT_EQ(c.size(), demo::kPvrtHeaderSize + 2 * 16 * 16);
    EXPECT_EQ(str(c).substr(0, 4), "PVRT");
    EXPECT_EQ(demo::readLe32(&c[4]), c.size() - 8);
    EXPECT_EQ(c[8], 0x01) << "RGB565";
    EXPECT_EQ(c[9], 0x01) << "twiddled square";
    EXPECT_EQ(demo::readLe16(&c[12]), 16);
    // Texel (x, 0) is stored at the twiddled index of x, its red the column
    // x * 32 / 16, its green 0.
    Bytes where(16 * 16);
    for (size_t i = 0; i < where.size(); i++) where[i] = uint8_t(i);
    Bytes order = demo::twiddle(where, 16);
    for (size_t t = 0; t < order.size(); t++) {
        size_t x = order[t] % 16, y = order[t] / 16;
        if (y != 0) continue;
        uint16_t v = demo::readLe16(&c[demo::kPvrtHeaderSize + 2 * t]);
        EXPECT_EQ(v >> 11, x * 2) << x;
        EXPECT_EQ((v >> 5) & 63, 0) << x;
    }
    Bytes v1 = demo::sampleVqTexture(1), v2 = demo::sampleVqTexture(2);
    ASSERT_EQ(v1.size(), demo::kVqTextureSize);
    EXPECT_EQ(demo::readLe32(&v1[4]), demo::kVqTextureSize - 8);
    EXPECT_EQ(v1[9], 0x03) << "VQ";
    EXPECT_EQ(demo::readLe16(&v1[12]), demo::kVqSide);
    EXPECT_NE(v1, v2);
}

}  // namespace
