// Hand-made textures whose every byte is known: texel order, colour
// expansion, mipmap placement, palette mapping and refused headers.
#include <gtest/gtest.h>

#include <cmath>

#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;

Image decode(const Bytes& tex, const Bytes& pal = {}) {
    Image img;
    std::string err;
    EXPECT_EQ(texture_to_image(tex.data(), tex.size(), pal.empty() ? nullptr : pal.data(), pal.size(), &img, &err), 0)
        << err;
    return img;
}

Bytes encode(const Bytes& tex, const Image& img, const Bytes& pal = {}, TextureStats* st = nullptr) {
    Bytes out;
    std::string err;
    EXPECT_EQ(image_to_texture(tex.data(), tex.size(), img, pal.empty() ? nullptr : pal.data(), pal.size(), &out, st, &err), 0)
        << err;
    return out;
}

Bytes words(std::initializer_list<uint16_t> ws) {
    Bytes b;
    for (uint16_t w : ws) b.push_back((uint8_t)w), b.push_back((uint8_t)(w >> 8));
    return b;
}

Image grey(uint32_t w, uint32_t h, const Bytes& values) {
    Image img;
    img.width = w, img.height = h, img.channels = 1, img.pixels = values;
    return img;
}

TEST(TextureLayout, TexelOrderOfEachDataFormat) {
    struct {
        const char* what;
        Bytes tex;
        uint32_t w, h;
        Bytes grey;  // indices row by row
    } cases[] = {
        // Squares of the shorter side, each twiddled: (0,0) (0,1) (1,0) (1,1).
        {"twiddled rectangle, wide", it::make_texture(0x06, 0x0D, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7}), 4, 2,
         {0, 2, 4, 6, 1, 3, 5, 7}},
        {"twiddled rectangle, tall", it::make_texture(0x06, 0x0D, 2, 4, {0, 1, 2, 3, 4, 5, 6, 7}), 2, 4,
         {0, 2, 1, 3, 4, 6, 5, 7}},
        {"twiddled square of 8-bit indices", it::make_texture(0x01, 0x07, 4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 4, 4,
         {0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15}},
        // The first texel of a byte in its low nibble.
        {"4-bit indices", it::make_texture(0x01, 0x05, 2, 2, {0x21, 0x43}), 2, 2, {1, 3, 2, 4}},
        {"4-bit indices without GBIX", it::make_texture(0x05, 0x01, 2, 2, {0x21, 0x43}, false), 2, 2, {1, 3, 2, 4}},
    };
    for (const auto& c : cases) {
        Image img = decode(c.tex);
        EXPECT_EQ(img.channels, 1) << c.what;
        EXPECT_EQ(img.width, c.w) << c.what;
        EXPECT_EQ(img.height, c.h) << c.what;
        EXPECT_EQ(img.pixels, c.grey) << c.what;
    }
}

TEST(TextureLayout, ColourWordsWidenByRepeatingTheirHighBits) {
    struct {
        uint8_t pixel_format;
        uint16_t word;
        Bytes rgba;
    } cases[] = {
        {0x00, 0x8000, {0, 0, 0, 255}},       {0x00, 0x7FFF, {255, 255, 255, 0}},
        {0x00, 0x0421, {8, 8, 8, 0}},         {0x00, 0x4210, {132, 132, 132, 0}},
        {0x01, 0x0841, {8, 8, 8, 255}},       {0x01, 0xF800, {255, 0, 0, 255}},
        {0x01, 0x07E0, {0, 255, 0, 255}},     {0x01, 0x0020, {0, 4, 0, 255}},
        {0x02, 0x1234, {0x22, 0x33, 0x44, 0x11}},
        // Y 0x80 with neutral U and V: mid grey in both texels of the pair.
        {0x03, 0x8080, {128, 128, 128, 255}},
    };
    for (const auto& c : cases) {
        Image img = decode(it::make_texture(c.pixel_format, 0x09, 2, 1, words({c.word, c.word})));
        ASSERT_EQ(img.channels, 4);
        EXPECT_EQ(Bytes(img.pixels.begin(), img.pixels.begin() + 4), c.rgba) << std::hex << c.word;
    }
}

TEST(TextureLayout, EveryWordOfTheSixteenBitFormatsComesBackFromItsColour) {
    // All 65536 words in one twiddled texture; the image goes into a
    // texture of other words, so that each texel is converted afresh.
    Bytes all, reversed;
    for (uint32_t w = 0; w < 65536; w++) all.push_back((uint8_t)w), all.push_back((uint8_t)(w >> 8));
    for (size_t i = 0; i < all.size(); i += 2) reversed.insert(reversed.begin(), all.begin() + i, all.begin() + i + 2);
    for (uint8_t pf : {0x00, 0x01, 0x02}) {
        Bytes tex = it::make_texture(pf, 0x01, 256, 256, all);
        Bytes other = it::make_texture(pf, 0x01, 256, 256, reversed);
        EXPECT_TRUE(encode(other, decode(tex)) == tex) << (int)pf;
    }
}

TEST(TextureLayout, VqBlocksAndCodebookOrder) {
    // Entry 1 is four words in twiddled order; index 1 is the top left block.
    Bytes data(2048 + 4, 0);
    Bytes entry = words({0xF800, 0x07E0, 0x001F, 0xFFFF});
    std::copy(entry.begin(), entry.end(), data.begin() + 8);
    data[2048] = 1;
    Image img = decode(it::make_texture(0x01, 0x03, 4, 4, data));
    auto at = [&](uint32_t x, uint32_t y) { return Bytes(&img.pixels[(y * 4 + x) * 4], &img.pixels[(y * 4 + x) * 4 + 4]); };
    EXPECT_EQ(at(0, 0), Bytes({255, 0, 0, 255}));
    EXPECT_EQ(at(0, 1), Bytes({0, 255, 0, 255}));
    EXPECT_EQ(at(1, 0), Bytes({0, 0, 255, 255}));
    EXPECT_EQ(at(1, 1), Bytes({255, 255, 255, 255}));
    EXPECT_EQ(at(2, 0), Bytes({0, 0, 0, 255}));
}

TEST(TextureLayout, GbixBlockOfAnyLength) {
    Bytes tex = it::make_texture(0x01, 0x09, 2, 1, words({0xF800, 0x001F}), false);
    tex.insert(tex.begin(), {'G', 'B', 'I', 'X', 4, 0, 0, 0, 9, 9, 9, 9});
    Image img = decode(tex);
    EXPECT_EQ(img.pixels, Bytes({255, 0, 0, 255, 0, 0, 255, 255}));
}

// Mipmaps rebuilt from a one-colour image fill every level, at the offsets
// of the layout, and leave the padding before them alone.
TEST(TextureLayout, MipmapsRebuiltAtTheirOffsets) {
    struct Level {
        size_t offset, size;
    };
    struct {
        const char* what;
        uint8_t pixel_format, data_format;
        size_t data_size, padding;
        std::vector<Level> levels;  // 8 × 8 down to 1 × 1
        int bits;
        Image solid;
    } cases[] = {
        {"16-bit, first form", 0x01, 0x02, 172, 2, {{44, 128}, {12, 32}, {4, 8}, {2, 2}}, 16, {}},
        {"16-bit, second form", 0x01, 0x12, 176, 6, {{48, 128}, {16, 32}, {8, 8}, {6, 2}}, 16, {}},
        {"8-bit indices", 0x06, 0x08, 85, 0, {{21, 64}, {5, 16}, {1, 4}, {0, 1}}, 8, {}},
        {"4-bit indices", 0x05, 0x06, 43, 0, {{11, 32}, {3, 8}, {1, 2}, {0, 1}}, 4, {}},
    };
    for (auto& c : cases) {
        Bytes tex = it::make_texture(c.pixel_format, c.data_format, 8, 8, it::noise(c.data_size, 7));
        Image img = decode(tex);
        // Pure blue for the colour words (565 word 001F), index 3 for the others.
        for (size_t i = 0; i < img.pixels.size(); i += img.channels) {
            if (img.channels == 1) img.pixels[i] = 3;
            else img.pixels[i] = 0, img.pixels[i + 1] = 0, img.pixels[i + 2] = 255, img.pixels[i + 3] = 255;
        }
        Bytes out = encode(tex, img);
        ASSERT_EQ(out.size(), tex.size()) << c.what;
        const size_t d = it::data_offset();
        EXPECT_TRUE(std::equal(tex.begin() + d, tex.begin() + d + c.padding, out.begin() + d)) << c.what;
        for (const Level& l : c.levels)
            for (size_t i = 0; i < l.size; i++) {
                uint8_t b = out[d + l.offset + i];
                if (c.bits == 16) EXPECT_EQ(b, i % 2 ? 0x00 : 0x1F) << c.what << " at " << l.offset + i;
                else if (c.bits == 8) EXPECT_EQ(b, 3) << c.what << " at " << l.offset + i;
                else if (l.size == 1) EXPECT_EQ(b & 15, 3) << c.what << " at " << l.offset + i;
                else EXPECT_EQ(b, 0x33) << c.what << " at " << l.offset + i;
            }
    }
}

TEST(TextureLayout, MipmapsAreBoxFilteredFromTheNewTopLevel) {
    // A 2 × 2 ARGB1555 texture: red 0, 4, 0, 4 of 31 (0 and 33 of 255)
    // averages to 2.
    Bytes tex = it::make_texture(0x00, 0x02, 2, 2, Bytes(2 + 2 + 8, 0));
    Image img;
    img.width = img.height = 2, img.channels = 4;
    img.pixels = {0, 0, 0, 255, 33, 0, 0, 255, 0, 0, 0, 255, 33, 0, 0, 255};
    Bytes out = encode(tex, img);
    const size_t d = it::data_offset();
    EXPECT_EQ(out[d + 2] | out[d + 3] << 8, 0x8000 | 2 << 10);
}

// A VQ texture with mipmaps whose blocks all fit: each distinct block one
// entry in order of first appearance, top level first, the indices of
// every level twiddled at the levels' offsets.
TEST(TextureLayout, VqWithMipmapsEncodedExactly) {
    const uint16_t red = 0xF800, blue = 0x001F, purple = 16 << 11 | 16;
    Bytes tex = it::make_texture(0x01, 0x04, 8, 8, Bytes(2048 + 22, 0));
    Image img;
    img.width = img.height = 8, img.channels = 4;
    img.pixels.assign(8 * 8 * 4, 0);
    for (size_t i = 0; i < 64; i++) {
        bool left = i % 8 < 4;
        img.pixels[4 * i] = left ? 255 : 0, img.pixels[4 * i + 2] = left ? 0 : 255, img.pixels[4 * i + 3] = 255;
    }
    Bytes out = encode(tex, img);
    Bytes expected = tex;
    const size_t d = it::data_offset();
    Bytes book = words({red, red, red, red, blue, blue, blue, blue, red, red, blue, blue, purple, purple, purple, purple});
    std::copy(book.begin(), book.end(), expected.begin() + d);
    Bytes indices = {3, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    std::copy(indices.begin(), indices.end(), expected.begin() + d + 2048);
    EXPECT_TRUE(out == expected);
    EXPECT_EQ(decode(out).pixels, img.pixels);
}

TEST(TextureLayout, PaletteIndicesMapBack) {
    // Entries 1 and 2 show the same colour; the texture uses both.
    Bytes pal = it::make_pvpl(1, {0x0000, 0xF800, 0xF800, 0x001F});
    Bytes tex = it::make_texture(0x06, 0x07, 2, 2, {2, 1, 3, 0});
    Image img = decode(tex, pal);
    ASSERT_EQ(img.channels, 4);
    auto set = [&](int i, Bytes rgba) { std::copy(rgba.begin(), rgba.end(), img.pixels.begin() + 4 * i); };
    set(1, {0, 0, 0, 255});     // texel (1,0), index 0's colour exactly
    set(3, {250, 10, 5, 255});  // texel (1,1), no entry: the nearest is red, entry 1
    TextureStats st;
    Bytes out = encode(tex, img, pal, &st);
    const size_t d = it::data_offset();
    // Twiddled: (0,0) unchanged keeps 2, (0,1) unchanged keeps 1.
    EXPECT_EQ(Bytes(out.begin() + d, out.end()), Bytes({2, 1, 0, 1}));
    EXPECT_EQ(st.pixels_mapped_to_nearest, 1u);
    EXPECT_FALSE(std::isinf(st.psnr));

    // Without a palette the grey value is the index; past the last index
    // it takes the last one.
    Bytes tex4 = it::make_texture(0x05, 0x05, 2, 2, {0x21, 0x43});
    Bytes out4 = encode(tex4, grey(2, 2, {1, 200, 7, 4}), {}, &st);
    EXPECT_EQ(Bytes(out4.begin() + d, out4.end()), Bytes({0x71, 0x4F}));
    EXPECT_EQ(st.pixels_mapped_to_nearest, 1u);
}

TEST(TextureLayout, PaletteOfThirtyTwoBitColours) {
    Bytes pal = {'P', 'V', 'P', 'L', 16, 0, 0, 0, 6, 0, 0, 0, 0, 0, 2, 0,
                 0x00, 0x00, 0xFF, 0x80, 0x30, 0x20, 0x10, 0xFF};  // ARGB 80FF0000, FF102030
    Bytes tex = it::make_texture(0x06, 0x07, 2, 2, {0, 1, 1, 0});
    Image img = decode(tex, pal);
    EXPECT_EQ(img.pixels, Bytes({255, 0, 0, 128, 0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255, 255, 0, 0, 128}));
    EXPECT_TRUE(encode(tex, img, pal) == tex);
}

TEST(TextureLayout, BrokenTexturesAreRefused) {
    Bytes ok = it::make_texture(0x01, 0x01, 2, 2, Bytes(8, 0));
    Bytes long_gbix = ok;
    long_gbix[4] = 100;
    Bytes claims_more = ok;
    claims_more[20] = 200;
    Bytes short_claim = ok;
    short_claim[20] = 4;
    struct {
        const char* what;
        Bytes tex;
        std::string message;
    } cases[] = {
        {"empty", {}, "Il file non è una texture PVR: manca l'intestazione PVRT"},
        {"no PVRT tag", Bytes(40, 'x'), "Il file non è una texture PVR: manca l'intestazione PVRT"},
        {"header cut", Bytes(ok.begin(), ok.begin() + 30), "Il file non è una texture PVR: manca l'intestazione PVRT"},
        {"GBIX past the end", long_gbix, "Il blocco GBIX dichiara 100 byte ma il file finisce prima"},
        {"PVRT longer than the file", claims_more,
         "La texture dichiara 200 byte ma il file ne contiene solo 16 dopo l'intestazione PVRT"},
        {"PVRT shorter than its header", short_claim, "L'intestazione PVRT dichiara 4 byte, meno dell'intestazione stessa"},
        {"bump map", it::make_texture(0x04, 0x01, 2, 2, Bytes(8, 0)), "Formato dei pixel 04 non supportato"},
        {"unknown data format", it::make_texture(0x01, 0x0E, 2, 2, Bytes(8, 0)), "Formato dei dati 0E non supportato"},
        {"no pixels", it::make_texture(0x01, 0x09, 0, 2, {}), "La texture ha dimensione 0x2"},
        {"twiddled, not square", it::make_texture(0x01, 0x01, 4, 2, Bytes(16, 0)),
         "La texture di 4x2 pixel non è quadrata, come richiede il formato dei dati 01"},
        {"VQ, not square", it::make_texture(0x01, 0x03, 4, 8, Bytes(2048 + 8, 0)),
         "La texture di 4x8 pixel non è quadrata, come richiede il formato dei dati 03"},
        {"twiddled, side not a power of two", it::make_texture(0x01, 0x01, 6, 6, Bytes(72, 0)),
         "La texture di 6x6 pixel non ha lati potenze di due, come richiede il formato dei dati 01"},
        {"twiddled rectangle, side not a power of two", it::make_texture(0x01, 0x0D, 12, 8, Bytes(192, 0)),
         "La texture di 12x8 pixel non ha lati potenze di due, come richiede il formato dei dati 0D"},
        {"too large", it::make_texture(0x01, 0x09, 8192, 1, {}), "La texture di 8192x1 pixel supera il massimo di 4096x4096"},
        {"palette with VQ", it::make_texture(0x05, 0x03, 2, 2, Bytes(2049, 0)),
         "Il formato dei pixel 05 non si combina con il formato dei dati 03"},
        {"YUV422 of odd width", it::make_texture(0x03, 0x09, 3, 2, Bytes(12, 0)),
         "La texture YUV422 di 3x2 pixel ha una larghezza dispari"},
        {"data cut", it::make_texture(0x01, 0x01, 4, 4, Bytes(31, 0)),
         "I dati della texture finiscono prima del previsto: servono 40 byte dopo l'intestazione PVRT, ce ne sono 39"},
    };
    for (const auto& c : cases) {
        Image img;
        std::string err;
        EXPECT_NE(texture_to_image(c.tex.data(), c.tex.size(), nullptr, 0, &img, &err), 0) << c.what;
        EXPECT_EQ(err, c.message) << c.what;
        Bytes out;
        err.clear();
        EXPECT_NE(image_to_texture(c.tex.data(), c.tex.size(), grey(2, 2, {0, 0, 0, 0}), nullptr, 0, &out, nullptr, &err), 0)
            << c.what;
        EXPECT_EQ(err, c.message) << c.what;
    }
}

// A PVRT length that also counts the chunk's own 8-byte head: read with a
// warning when the pixels are all there, its bytes kept on the way back.
TEST(TextureLayout, LengthCountingItsOwnHead) {
    struct {
        const char* what;
        Bytes tex;
    } cases[] = {
        {"RGB565 twiddled", it::make_texture(0x01, 0x01, 8, 8, it::noise(128, 3))},
        {"4-bit palette, wide", it::make_texture(0x05, 0x05, 16, 8, it::noise(64, 4), false)},
        {"VQ", it::make_texture(0x01, 0x03, 8, 8, it::noise(2048 + 16, 5))},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t d = it::data_offset(c.tex[0] == 'G'), len_at = d - 12;
        uint32_t len = c.tex[len_at] | c.tex[len_at + 1] << 8;
        EXPECT_EQ(texture_warning(c.tex.data(), c.tex.size()), "");
        Bytes tex = c.tex;
        tex[len_at] = (uint8_t)(len + 8), tex[len_at + 1] = (uint8_t)((len + 8) >> 8);
        EXPECT_EQ(texture_warning(tex.data(), tex.size()),
                  "la lunghezza PVRT (" + std::to_string(len + 8) +
                      " byte) conta anche gli 8 byte della sua intestazione: la texture è letta per intero e la "
                      "lunghezza resta com'era");
        Image img = decode(tex);
        EXPECT_EQ(img.pixels, decode(c.tex).pixels);
        EXPECT_TRUE(encode(tex, img) == tex);
        for (size_t i = 0; i < img.pixels.size(); i += 5) img.pixels[i] = (uint8_t)(img.channels == 1 ? i % 16 : 255 - i);
        Bytes out = encode(tex, img);
        ASSERT_EQ(out.size(), tex.size());
        EXPECT_TRUE(std::equal(tex.begin(), tex.begin() + d, out.begin()));
        Bytes plain = encode(c.tex, img);
        EXPECT_TRUE(std::equal(out.begin() + d, out.end(), plain.begin() + d));

        // Cut by a byte, or a length off by another amount, is refused.
        Bytes cut(tex.begin(), tex.end() - 1);
        Bytes seven = c.tex;
        seven[len_at] = (uint8_t)(len + 7), seven[len_at + 1] = (uint8_t)((len + 7) >> 8);
        std::string err;
        auto said = [](uint32_t claimed, uint32_t held) {
            return "La texture dichiara " + std::to_string(claimed) + " byte ma il file ne contiene solo " +
                   std::to_string(held) + " dopo l'intestazione PVRT";
        };
        EXPECT_NE(texture_to_image(cut.data(), cut.size(), nullptr, 0, &img, &err), 0);
        EXPECT_EQ(err, said(len + 8, len - 1));
        EXPECT_NE(texture_to_image(seven.data(), seven.size(), nullptr, 0, &img, &err), 0);
        EXPECT_EQ(err, said(len + 7, len));
        EXPECT_EQ(texture_warning(cut.data(), cut.size()), "");
    }
}

TEST(TextureLayout, EditedImageOfAnotherSizeOrBrokenPaletteIsRefused) {
    Bytes tex = it::make_texture(0x01, 0x01, 8, 8, Bytes(128, 0));
    Bytes out;
    std::string err;
    EXPECT_NE(image_to_texture(tex.data(), tex.size(), grey(8, 4, Bytes(32, 0)), nullptr, 0, &out, nullptr, &err), 0);
    EXPECT_EQ(err, "L'immagine è di 8x4 pixel, ma la texture è di 8x8 pixel");

    Bytes pal_tex = it::make_texture(0x06, 0x07, 2, 2, Bytes(4, 0));
    Bytes cut = it::make_pvpl(1, {1, 2, 3});
    cut.pop_back();
    Image img;
    EXPECT_NE(texture_to_image(pal_tex.data(), pal_tex.size(), cut.data(), cut.size(), &img, &err), 0);
    EXPECT_EQ(err, "La palette dichiara 3 colori ma il file finisce prima");
    Bytes notpal(20, 0);
    EXPECT_NE(texture_to_image(pal_tex.data(), pal_tex.size(), notpal.data(), notpal.size(), &img, &err), 0);
    EXPECT_EQ(err, "La palette non è un file PVPL");
}

}  // namespace
