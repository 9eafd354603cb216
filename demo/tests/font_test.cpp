#include "font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using demo::Bytes;

TEST(FontTilemap, OnePixelLandsOnItsSheetBit) {
    struct Case {
        size_t raw;   // index in glyph order
        size_t byte;  // tilemap byte
        uint8_t bits;
    } cases[] = {
        {0, 0, 0x80},             // glyph 0, top left
        {7, 0, 0x01},             // glyph 0, eighth pixel of its top row
        {16, 48, 0x80},           // glyph 0, second row: one sheet row is 48 bytes on
        {256, 2, 0x80},           // glyph 1 sits 16 pixels right of glyph 0
        {24 * 256, 768, 0x80},    // glyph 24 opens the second cell row, 16 sheet rows down
        {383 * 256 + 255, 12287, 0x01},  // the last pixel of the last glyph
    };
    for (const Case& c : cases) {
        Bytes raw(demo::kFontRawLength, 0);
        raw[c.raw] = 0x01;  // any nonzero value is a set pixel
        Bytes sheet = demo::packTilemap(raw);
        ASSERT_EQ(sheet.size(), demo::kFontTilemapLength);
        for (size_t i = 0; i < sheet.size(); i++) EXPECT_EQ(sheet[i], i == c.byte ? c.bits : 0) << c.raw << " " << i;
    }
}

// Both fonts: a raw pixel lands on the sheet pixel whose raw index the
// demo's checks compute, and the large font's cells are 24 x 20.
TEST(FontTilemap, SheetPixelsAndRawIndicesAgreeForBothFonts) {
    struct Case {
        const demo::FontShape* font;
        size_t x, y;
        size_t raw;  // expected raw index
    } cases[] = {
        {&demo::kSmallFont, 0, 0, 0},
        {&demo::kSmallFont, 16, 0, 256},                  // glyph 1
        {&demo::kSmallFont, 383, 255, 383 * 256 + 255},   // the last pixel
        {&demo::kLargeFont, 24, 0, 480},                  // glyph 1, byte 3 of the tilemap
        {&demo::kLargeFont, 0, 20, 24 * 480},             // glyph 24 opens the second cell row
        {&demo::kLargeFont, 575, 359, 431 * 480 + 479},   // the last pixel
    };
    for (const Case& c : cases) {
        ASSERT_EQ(demo::rawIndexOfSheetPixel(*c.font, c.x, c.y), c.raw) << c.x << "," << c.y;
        Bytes raw(c.font->rawLength(), 0);
        raw[c.raw] = 0xFF;
        Bytes sheet = demo::packTilemap(raw, *c.font);
        ASSERT_EQ(sheet.size(), c.font->tilemapLength());
        size_t s = c.y * demo::kSheetColumns * c.font->cellWidth + c.x;
        for (size_t i = 0; i < sheet.size(); i++)
            ASSERT_EQ(sheet[i], i == s / 8 ? 0x80 >> (s % 8) : 0) << c.x << "," << c.y << " byte " << i;
    }
    EXPECT_EQ(demo::kLargeFont.tilemapLength(), 25920u);
}

TEST(FontTilemap, RawOfAnotherLengthIsRefused) {
    EXPECT_TRUE(demo::packTilemap(Bytes(demo::kFontRawLength - 1, 0)).empty());
    EXPECT_TRUE(demo::packTilemap(Bytes(207360, 0)).empty());
}

TEST(SampleFont, GlyphZeroIsBlankAndEveryOtherGlyphIsItsOwn) {
    for (const demo::FontShape* f : {&demo::kSmallFont, &demo::kLargeFont}) {
        Bytes raw = demo::sampleGlyphs(*f);
        ASSERT_EQ(raw.size(), f->rawLength());
        const size_t cell = f->cellWidth * f->cellHeight;
        std::set<std::string> glyphs;
        for (size_t g = 0; g < f->glyphs; g++) {
            std::string one(raw.begin() + g * cell, raw.begin() + (g + 1) * cell);
            for (char px : one) ASSERT_TRUE(px == 0 || (unsigned char)px == 0xFF) << g;
            if (g == 0) EXPECT_EQ(one, std::string(cell, '\0'));
            else EXPECT_NE(one, std::string(cell, '\0')) << g;
            glyphs.insert(one);
        }
        EXPECT_EQ(glyphs.size(), f->glyphs) << f->cellWidth;
    }
}

}  // namespace
