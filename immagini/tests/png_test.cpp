#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;
using it::make_png;

struct PngCase {
    const char* what;
    Bytes png;
    int channels;
    Bytes pixels;  // of the 2 × 1 image
};

// Every colour type and the bit depths editors write, each a 2 × 1 image.
// An empty IDAT chunk before the data, as some writers leave.
Bytes with_empty_idat(Bytes png) {
    Bytes empty = it::png_chunk("IDAT", {});
    png.insert(png.begin() + 33, empty.begin(), empty.end());
    return png;
}

std::vector<PngCase> png_cases() {
    return {
        {"empty IDAT chunk first", with_empty_idat(make_png(2, 1, 8, 0, {{0x10, 0xF0}})), 1, {0x10, 0xF0}},
        {"grey 8", make_png(2, 1, 8, 0, {{0x10, 0xF0}}), 1, {0x10, 0xF0}},
        {"grey 16 keeps the high byte", make_png(2, 1, 16, 0, {{0x12, 0x34, 0xAB, 0xCD}}), 1, {0x12, 0xAB}},
        {"grey 1 bit widens", make_png(2, 1, 1, 0, {{0x80}}), 1, {0xFF, 0x00}},
        {"grey 4 bits widen", make_png(2, 1, 4, 0, {{0x3F}}), 1, {0x33, 0xFF}},
        {"grey with alpha 8", make_png(2, 1, 8, 4, {{0x20, 0x80, 0x40, 0xFF}}), 4,
         {0x20, 0x20, 0x20, 0x80, 0x40, 0x40, 0x40, 0xFF}},
        {"grey with alpha 16", make_png(2, 1, 16, 4, {{0x20, 1, 0x80, 2, 0x40, 3, 0xFF, 4}}), 4,
         {0x20, 0x20, 0x20, 0x80, 0x40, 0x40, 0x40, 0xFF}},
        {"RGB 8", make_png(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}}), 4, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGB 16", make_png(2, 1, 16, 2, {{1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}}), 4, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA 8", make_png(2, 1, 8, 6, {{1, 2, 3, 0, 4, 5, 6, 7}}), 4, {1, 2, 3, 0, 4, 5, 6, 7}},
        {"RGBA 16", make_png(2, 1, 16, 6, {{1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 5, 0, 6, 0, 7, 0}}), 4, {1, 2, 3, 0, 4, 5, 6, 7}},
        {"palette 8 with transparency", make_png(2, 1, 8, 3, {{1, 0}}, {10, 20, 30, 40, 50, 60}, {0x80}), 4,
         {40, 50, 60, 255, 10, 20, 30, 0x80}},
        {"palette 4", make_png(2, 1, 4, 3, {{0x10}}, {10, 20, 30, 40, 50, 60}), 4, {40, 50, 60, 255, 10, 20, 30, 255}},
    };
}

TEST(PngDecode, EveryColourTypeAndDepth) {
    for (const PngCase& c : png_cases()) {
        Image img;
        std::string err;
        ASSERT_EQ(png_decode(c.png.data(), c.png.size(), &img, &err), 0) << c.what << ": " << err;
        EXPECT_EQ(img.width, 2u) << c.what;
        EXPECT_EQ(img.height, 1u) << c.what;
        EXPECT_EQ(img.channels, c.channels) << c.what;
        EXPECT_EQ(img.pixels, c.pixels) << c.what;
    }
}

TEST(PngDecode, RefusesWhatIsNoImageOrTooLarge) {
    Bytes good = make_png(2, 1, 8, 0, {{1, 2}});
    Bytes cut(good.begin(), good.begin() + 40);
    // A chunk that claims more bytes than the file holds.
    Bytes lying = good;
    lying[33] = 0x7F;
    // The size is refused from the header alone: no scanline is present.
    Bytes huge = make_png(kPngMaxSide + 1, 1, 8, 0, {});
    Bytes tall = make_png(1, 70000, 8, 0, {});
    struct {
        const char* what;
        Bytes png;
        std::string message;
    } cases[] = {
        {"empty", {}, "Il file non è un'immagine PNG leggibile"},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Il file non è un'immagine PNG leggibile"},
        {"cut short", cut, "Il file PNG è danneggiato e non si può decodificare"},
        {"chunk longer than the file", lying, "Il file PNG è danneggiato e non si può decodificare"},
        {"too wide", huge, "L'immagine PNG è di 4097x1 pixel, oltre il massimo di 4096x4096"},
        {"too tall", tall, "L'immagine PNG è di 1x70000 pixel, oltre il massimo di 4096x4096"},
    };
    for (const auto& c : cases) {
        Image img;
        std::string err;
        EXPECT_NE(png_decode(c.png.data(), c.png.size(), &img, &err), 0) << c.what;
        EXPECT_EQ(err, c.message) << c.what;
    }
    uint32_t w = 0, h = 0;
    std::string err;
    ASSERT_EQ(png_size(good.data(), good.size(), &w, &h, &err), 0) << err;
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);
}

TEST(PngEncode, SameImageSameBytesAndBackUnchanged) {
    for (int channels : {1, 4}) {
        Image img;
        img.width = 37, img.height = 11, img.channels = channels;
        img.pixels = it::noise((size_t)37 * 11 * channels, (uint32_t)channels);
        Bytes a, b;
        ASSERT_EQ(png_encode(img, &a), 0);
        ASSERT_EQ(png_encode(img, &b), 0);
        EXPECT_EQ(a, b);
        Image back;
        std::string err;
        ASSERT_EQ(png_decode(a.data(), a.size(), &back, &err), 0) << err;
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.pixels, img.pixels);
    }
    Image bad;
    bad.width = 2, bad.height = 2, bad.channels = 3, bad.pixels.assign(12, 0);
    Bytes out;
    EXPECT_NE(png_encode(bad, &out), 0);
}

}  // namespace
