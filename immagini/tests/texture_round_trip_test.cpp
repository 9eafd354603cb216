// Every pixel and data format: the documented length of its data, an
// unedited image back to the same bytes, an edited one to its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;

struct Layout {
    uint8_t data_format;
    uint32_t w, h;
    size_t data_size;  // bytes after the PVRT header
};

// Lengths by hand from the layouts: mipmaps from 1 × 1 up (the first
// twiddled form pads 1 texel before them, the second 3), VQ codebooks of 8
// bytes per entry before the indices, small codebooks by side.
const Layout kDirect[] = {
    {0x01, 8, 8, 128},
    {0x02, 8, 8, 2 + 2 * (1 + 4 + 16 + 64)},
    {0x12, 8, 8, 6 + 2 * (1 + 4 + 16 + 64)},
    {0x09, 16, 8, 256},
    {0x09, 6, 3, 36},
    {0x0B, 32, 2, 128},
    {0x0D, 16, 8, 256},
    {0x0D, 4, 16, 128},
    {0x03, 8, 8, 2048 + 16},
    {0x04, 8, 8, 2048 + 1 + 1 + 4 + 16},
    {0x10, 8, 8, 16 * 8 + 16},
    {0x10, 32, 32, 32 * 8 + 256},
    {0x10, 64, 64, 128 * 8 + 1024},
    {0x11, 16, 16, 16 * 8 + 1 + 1 + 4 + 16 + 64},
    {0x11, 32, 32, 64 * 8 + 1 + 1 + 4 + 16 + 64 + 256},
    {0x11, 64, 64, 256 * 8 + 1 + 1 + 4 + 16 + 64 + 256 + 1024},
};

struct Case {
    uint8_t pixel_format;
    Layout layout;
    bool with_palette;
};

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (uint8_t pf : {0x00, 0x01, 0x02, 0x03})
        for (const Layout& l : kDirect) cases.push_back({pf, l, false});
    const Layout palette_layouts[][2] = {
        {{0x05, 8, 8, 32}, {0x06, 8, 8, 1 + 2 + 8 + 32}},
        {{0x07, 8, 8, 64}, {0x08, 8, 8, 1 + 4 + 16 + 64}},
    };
    for (bool with : {false, true}) {
        for (const auto& pair : palette_layouts)
            for (const Layout& l : pair) cases.push_back({0x01, l, with});
        // The index width given by the pixel format, twiddled by the data format.
        cases.push_back({0x05, {0x01, 16, 16, 128}, with});
        cases.push_back({0x06, {0x02, 8, 8, 1 + 1 + 4 + 16 + 64}, with});
        cases.push_back({0x06, {0x0D, 16, 8, 128}, with});
    }
    return cases;
}

std::string name(const Case& c) {
    char s[96];
    snprintf(s, sizeof s, "pixel %02X data %02X %ux%u%s", c.pixel_format, c.layout.data_format, (unsigned)c.layout.w,
             (unsigned)c.layout.h, c.with_palette ? " with palette" : "");
    return s;
}

bool is_palette(const Case& c) { return c.pixel_format >= 5 || (c.layout.data_format >= 5 && c.layout.data_format <= 8); }
bool is_vq(const Case& c) {
    uint8_t df = c.layout.data_format;
    return df == 0x03 || df == 0x04 || df == 0x10 || df == 0x11;
}
bool four_bit(const Case& c) {
    return c.layout.data_format == 5 || c.layout.data_format == 6 || (c.pixel_format == 5 && c.layout.data_format < 5);
}

// 256 RGB565 colours with two repeats, so that an index is more than its colour.
Bytes palette_file() {
    std::vector<uint16_t> words;
    Bytes n = it::noise(512, 99);
    for (int i = 0; i < 256; i++) words.push_back((uint16_t)(n[2 * i] | n[2 * i + 1] << 8));
    words[9] = words[5];
    words[14] = words[3];
    return it::make_pvpl(1, words);
}

// Texel data for the case: small codebooks get only indices they hold.
Bytes texel_data(const Case& c, uint32_t seed) {
    Bytes d = it::noise(c.layout.data_size, seed);
    uint8_t df = c.layout.data_format;
    if (df == 0x10 || df == 0x11) {
        size_t entries = c.layout.w <= 16 ? 16 : c.layout.w == 32 ? (df == 0x11 ? 64 : 32) : (df == 0x11 ? 256 : 128);
        for (size_t i = entries * 8; i < d.size(); i++) d[i] = (uint8_t)(d[i] % entries);
    }
    return d;
}

Image decode(const Bytes& tex, const Bytes& pal) {
    Image img;
    std::string err;
    EXPECT_EQ(texture_to_image(tex.data(), tex.size(), pal.empty() ? nullptr : pal.data(), pal.size(), &img, &err), 0)
        << err;
    return img;
}

TEST(TextureRoundTrip, UneditedImageGivesTheSameBytes) {
    Bytes pal = palette_file();
    uint32_t seed = 1;
    for (const Case& c : all_cases()) {
        SCOPED_TRACE(name(c));
        Bytes tex = it::make_texture(c.pixel_format, c.layout.data_format, c.layout.w, c.layout.h, texel_data(c, seed++));
        Bytes p = c.with_palette ? pal : Bytes();
        Image img = decode(tex, p);
        ASSERT_EQ(img.width, c.layout.w);
        ASSERT_EQ(img.height, c.layout.h);
        EXPECT_EQ(img.channels, is_palette(c) && !c.with_palette ? 1 : 4);
        // Through a PNG file, as an editor would get it.
        Bytes png;
        ASSERT_EQ(png_encode(img, &png), 0);
        Image back;
        std::string err;
        ASSERT_EQ(png_decode(png.data(), png.size(), &back, &err), 0) << err;
        Bytes out;
        TextureStats st;
        ASSERT_EQ(image_to_texture(tex.data(), tex.size(), back, p.empty() ? nullptr : p.data(), p.size(), &out, &st, &err), 0)
            << err;
        EXPECT_TRUE(out == tex);
        EXPECT_EQ(st.pixels_mapped_to_nearest, 0u);
        EXPECT_TRUE(std::isinf(st.psnr));

        // One byte less than the layout needs is refused.
        Bytes cut_data = texel_data(c, seed);
        cut_data.pop_back();
        Bytes cut = it::make_texture(c.pixel_format, c.layout.data_format, c.layout.w, c.layout.h, cut_data);
        Image none;
        EXPECT_NE(texture_to_image(cut.data(), cut.size(), nullptr, 0, &none, &err), 0);
        EXPECT_EQ(err.rfind("I dati della texture finiscono prima del previsto", 0), 0u) << err;
    }
}

// Pixel i of img as a pointer to its channels.
uint8_t* px(Image& img, uint32_t x, uint32_t y) { return &img.pixels[((size_t)y * img.width + x) * img.channels]; }

TEST(TextureRoundTrip, EditedImageGivesItsPixels) {
    Bytes pal = palette_file();
    uint32_t seed = 500;
    for (const Case& c : all_cases()) {
        SCOPED_TRACE(name(c));
        Bytes tex = it::make_texture(c.pixel_format, c.layout.data_format, c.layout.w, c.layout.h, texel_data(c, seed++));
        Bytes p = c.with_palette ? pal : Bytes();
        Image edited = decode(tex, p);
        // The top left 2 × 2 block takes colours the format can show: for
        // YUV422 textures that are not VQ new greys, which it holds exactly;
        // for the others those of the block two blocks to the right (for VQ
        // the codebook has room for no new block), or its indices.
        for (uint32_t y = 0; y < 2; y++)
            for (uint32_t x = 0; x < 2; x++) {
                uint8_t* to = px(edited, x, y);
                if (c.pixel_format == 0x03 && !is_palette(c) && !is_vq(c)) {
                    to[0] = to[1] = to[2] = (uint8_t)(y ? 60 : 200);
                    to[3] = 255;
                } else {
                    const uint8_t* from = px(edited, x + 4, y);
                    for (int ch = 0; ch < edited.channels; ch++) to[ch] = from[ch];
                }
            }
        if (is_palette(c) && !c.with_palette) *px(edited, 1, 1) = four_bit(c) ? 15 : 201;
        Bytes out;
        TextureStats st;
        std::string err;
        ASSERT_EQ(image_to_texture(tex.data(), tex.size(), edited, p.empty() ? nullptr : p.data(), p.size(), &out, &st, &err), 0)
            << err;
        ASSERT_EQ(out.size(), tex.size());
        EXPECT_FALSE(out == tex);
        Image shown = decode(out, p);
        EXPECT_EQ(shown.pixels, edited.pixels);
        EXPECT_TRUE(std::isinf(st.psnr));
        EXPECT_EQ(st.pixels_mapped_to_nearest, 0u);
        // The headers stay as they were.
        EXPECT_TRUE(std::equal(tex.begin(), tex.begin() + it::data_offset(), out.begin()));
    }
}

}  // namespace
