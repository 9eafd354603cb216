#include "font_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FontGeometry, LengthsSelectTheFont) {
    EXPECT_EQ(geometry_by_tilemap_length(12288), &kFonts[0]);
    EXPECT_EQ(geometry_by_tilemap_length(25920), &kFonts[1]);
    EXPECT_EQ(geometry_by_raw_length(98304), &kFonts[0]);
    EXPECT_EQ(geometry_by_raw_length(207360), &kFonts[1]);
    for (long other : {0L, -1L, 12287L, 12289L, 98304L, 207360L}) EXPECT_EQ(geometry_by_tilemap_length(other), nullptr) << other;
    for (long other : {0L, -1L, 12288L, 25920L, 98303L, 207361L}) EXPECT_EQ(geometry_by_raw_length(other), nullptr) << other;
}

TEST(FontGeometry, EveryRawByteHasItsOwnSheetPixel) {
    for (const FontGeometry& g : kFonts) {
        ASSERT_EQ(g.raw_length, g.tilemap_length * 8);
        std::vector<bool> seen(g.raw_length, false);
        for (size_t i = 0; i < g.raw_length; i++) {
            size_t s = sheet_pixel(g, i);
            ASSERT_LT(s, g.raw_length);
            ASSERT_FALSE(seen[s]) << i;
            seen[s] = true;
        }
    }
}

TEST(FontGeometry, KnownPlaces) {
    struct Case {
        int font;
        size_t raw, sheet;
    } cases[] = {
        {0, 0, 0},
        {0, 256, 16},        // glyph 1 starts in the next cell of the top row
        {0, 16, 384},        // second row of glyph 0: one sheet row is 384 pixels
        {0, 24 * 256, 16 * 384},  // glyph 24 opens the second row of cells
        {0, 98303, 98303},   // last pixel of the last glyph
        {1, 480, 24},        // 24-pixel cells
        {1, 24, 576},        // second row of glyph 0: sheet rows are 576 pixels
        {1, 24 * 480, 20 * 576},
        {1, 207359, 207359},
    };
    for (const Case& c : cases) EXPECT_EQ(sheet_pixel(kFonts[c.font], c.raw), c.sheet) << c.font << " " << c.raw;
}

}  // namespace
