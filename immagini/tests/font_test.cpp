#include <gtest/gtest.h>

#include "font_geometry.h"
#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;

TEST(FontImage, BothFontsThroughPngAndBackExactly) {
    struct {
        size_t length;
        uint32_t w, h;
    } fonts[] = {{12288, 384, 256}, {25920, 576, 360}};
    for (const auto& f : fonts) {
        EXPECT_TRUE(is_font_size(f.length));
        Bytes font = it::noise(f.length, (uint32_t)f.length);
        Image img;
        ASSERT_EQ(font_to_image(font.data(), font.size(), &img), 0);
        EXPECT_EQ(img.width, f.w);
        EXPECT_EQ(img.height, f.h);
        EXPECT_EQ(img.channels, 1);
        Bytes png;
        ASSERT_EQ(png_encode(img, &png), 0);
        Image back;
        std::string err;
        ASSERT_EQ(png_decode(png.data(), png.size(), &back, &err), 0) << err;
        Bytes out;
        ASSERT_EQ(image_to_font(back, f.length, &out, &err), 0) << err;
        EXPECT_TRUE(out == font) << f.length;
    }
    for (size_t other : {0, 12287, 12289, 98304, 25921}) EXPECT_FALSE(is_font_size(other)) << other;
}

// The sheet is the one the glyph cells are laid out in: raw byte 256 of the
// small font (glyph 1's top left) is the sheet's pixel 16 of row 0, and
// glyph 24 begins the second cell row.
TEST(FontImage, GlyphsWhereTheCellsLie) {
    const FontGeometry& small = kFonts[0];
    Bytes font(small.tilemap_length, 0);
    font[2] = 0x80;
    Image img;
    ASSERT_EQ(font_to_image(font.data(), font.size(), &img), 0);
    EXPECT_EQ(sheet_pixel(small, 256), 16u);
    EXPECT_EQ(img.pixels[16], 255);
    EXPECT_EQ(std::count(img.pixels.begin(), img.pixels.end(), 255), 1);
    size_t glyph24 = sheet_pixel(small, 24 * 16 * 16);
    EXPECT_EQ(glyph24, 16u * 384u);
}

TEST(FontImage, BrighterThanHalfIsSet) {
    Image img;
    img.width = 384, img.height = 256, img.channels = 4;
    img.pixels.assign((size_t)384 * 256 * 4, 0);
    auto put = [&](size_t i, Bytes rgba) { std::copy(rgba.begin(), rgba.end(), img.pixels.begin() + 4 * i); };
    put(0, {128, 128, 128, 255});  // set
    put(1, {127, 127, 127, 255});  // clear
    put(2, {255, 255, 255, 0});    // transparent: clear
    put(3, {255, 255, 255, 255});  // set
    put(8, {0, 255, 255, 255});    // cyan, bright enough: set
    put(9, {255, 0, 0, 255});      // red, too dark: clear
    Bytes out;
    std::string err;
    ASSERT_EQ(image_to_font(img, 12288, &out, &err), 0) << err;
    EXPECT_EQ(out[0], 0x90);
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 12286);

    Image grey;
    grey.width = 576, grey.height = 360, grey.channels = 1;
    grey.pixels.assign((size_t)576 * 360, 0);
    grey.pixels[7] = 128, grey.pixels[6] = 127;
    ASSERT_EQ(image_to_font(grey, 25920, &out, &err), 0) << err;
    EXPECT_EQ(out[0], 0x01);
}

TEST(FontImage, WrongSizesAreRefused) {
    Image img;
    img.width = 256, img.height = 384, img.channels = 1, img.pixels.assign((size_t)256 * 384, 0);
    Bytes out;
    std::string err;
    EXPECT_NE(image_to_font(img, 12288, &out, &err), 0);
    EXPECT_EQ(err, "L'immagine è di 256x384 pixel, ma il font è di 384x256 pixel");
    EXPECT_NE(image_to_font(img, 12289, &out, &err), 0);
    EXPECT_EQ(err, "12289 byte non è la lunghezza di nessuno dei due font");
    Bytes font(100, 0);
    Image none;
    EXPECT_NE(font_to_image(font.data(), font.size(), &none), 0);
}

}  // namespace
