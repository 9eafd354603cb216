// Palette textures that are not square: squares of the shorter side one
// after the other, each twiddled, with 4- and 8-bit indices, shown through a
// palette or as grey indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;

// Bits of x and y interleaved, y first, counted out bit by bit.
size_t interleave(uint32_t x, uint32_t y) {
    size_t t = 0;
    for (int b = 0; b < 12; b++) t |= (size_t)(y >> b & 1) << (2 * b) | (size_t)(x >> b & 1) << (2 * b + 1);
    return t;
}

// Where texel (x, y) of a w × h rectangle lies, in texels.
size_t texel(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    uint32_t m = std::min(w, h);
    return (size_t)(x / m + y / m) * m * m + interleave(x % m, y % m);
}

uint32_t index_at(const Bytes& tex, int bits, size_t t) {
    const uint8_t* d = tex.data() + it::data_offset();
    return bits == 8 ? d[t] : d[t / 2] >> (4 * (t % 2)) & 15;
}

// RGB565 colours, all different, so that each index has its own.
std::vector<uint16_t> distinct_words(int count) {
    std::vector<uint16_t> w;
    for (int i = 0; i < count; i++) w.push_back((uint16_t)(i * 0x0101 + 0x0821));
    return w;
}

Bytes rgba_of(uint16_t w) {
    uint8_t r = w >> 11, g = w >> 5 & 63, b = w & 31;
    return {(uint8_t)(r << 3 | r >> 2), (uint8_t)(g << 2 | g >> 4), (uint8_t)(b << 3 | b >> 2), 255};
}

TEST(PaletteRectangle, WideAndTallTexturesBothWays) {
    struct Size {
        uint32_t w, h;
    };
    uint32_t seed = 5;
    for (Size s : {Size{256, 128}, Size{128, 512}})
        for (int bits : {4, 8})
            for (bool with_palette : {false, true}) {
                SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << ", " << bits << " bit"
                                                << (with_palette ? ", palette" : ""));
                int count = 1 << bits;
                std::vector<uint16_t> words = distinct_words(count);
                Bytes pal = with_palette ? it::make_pvpl(1, words) : Bytes();
                Bytes tex = it::make_texture(bits == 4 ? 0x05 : 0x06, bits == 4 ? 0x05 : 0x07, s.w, s.h,
                                             it::noise((size_t)s.w * s.h * bits / 8, seed++));
                const uint8_t* p = with_palette ? pal.data() : nullptr;
                Image img;
                std::string err;
                ASSERT_EQ(texture_to_image(tex.data(), tex.size(), p, pal.size(), &img, &err), 0) << err;
                ASSERT_EQ(img.width, s.w);
                ASSERT_EQ(img.height, s.h);
                ASSERT_EQ(img.channels, with_palette ? 4 : 1);
                auto shown = [&](uint32_t index) { return with_palette ? rgba_of(words[index]) : Bytes{(uint8_t)index}; };
                auto px = [&](uint32_t x, uint32_t y) {
                    size_t at = ((size_t)y * s.w + x) * img.channels;
                    return Bytes(img.pixels.begin() + at, img.pixels.begin() + at + img.channels);
                };
                for (uint32_t y = 0; y < s.h; y++)
                    for (uint32_t x = 0; x < s.w; x++)
                        ASSERT_EQ(px(x, y), shown(index_at(tex, bits, texel(s.w, s.h, x, y)))) << x << "," << y;

                // Through a PNG and back unedited: the very bytes.
                std::vector<uint8_t> png, out;
                Image back;
                ASSERT_EQ(png_encode(img, &png), 0);
                ASSERT_EQ(png_decode(png.data(), png.size(), &back, &err), 0) << err;
                ASSERT_EQ(image_to_texture(tex.data(), tex.size(), back, p, pal.size(), &out, nullptr, &err), 0) << err;
                EXPECT_TRUE(out == tex);

                // A block painted across the border of the first two squares
                // comes back exactly, and only its texels change.
                uint32_t m = std::min(s.w, s.h), x0 = s.w > s.h ? m - 7 : 3, y0 = s.w > s.h ? 9 : m - 7;
                Image edited = back;
                for (uint32_t y = y0; y < y0 + 14; y++)
                    for (uint32_t x = x0; x < x0 + 20; x++) {
                        Bytes c = shown((x * 7 + y * 3) % count);
                        std::copy(c.begin(), c.end(), edited.pixels.begin() + ((size_t)y * s.w + x) * img.channels);
                    }
                TextureStats st;
                ASSERT_EQ(image_to_texture(tex.data(), tex.size(), edited, p, pal.size(), &out, &st, &err), 0) << err;
                EXPECT_EQ(st.pixels_mapped_to_nearest, 0u);
                ASSERT_EQ(out.size(), tex.size());
                EXPECT_TRUE(std::equal(tex.begin(), tex.begin() + it::data_offset(), out.begin()));
                for (uint32_t y = 0; y < s.h; y++)
                    for (uint32_t x = 0; x < s.w; x++) {
                        bool painted = x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 14;
                        size_t t = texel(s.w, s.h, x, y);
                        uint32_t want = painted ? (x * 7 + y * 3) % count : index_at(tex, bits, t);
                        ASSERT_EQ(index_at(out, bits, t), want) << x << "," << y;
                    }
                Image again;
                ASSERT_EQ(texture_to_image(out.data(), out.size(), p, pal.size(), &again, &err), 0) << err;
                EXPECT_EQ(again.pixels, edited.pixels);
            }
}

TEST(PaletteRectangle, MipmapsStillNeedASquare) {
    Bytes tex = it::make_texture(0x05, 0x06, 8, 4, Bytes(64, 0));
    Image img;
    std::string err;
    EXPECT_NE(texture_to_image(tex.data(), tex.size(), nullptr, 0, &img, &err), 0);
    EXPECT_EQ(err, "La texture di 8x4 pixel non è quadrata, come richiede il formato dei dati 06");
}

}  // namespace
