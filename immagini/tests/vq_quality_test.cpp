// VQ re-encoding: decoded VQ textures come back exactly after blocks move
// around, and natural-looking images keep their quality (figures printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <thread>

#include "image_fixtures.h"
#include "immagini.h"
#include "vq_encode.h"

namespace {

using it::Bytes;

Image rgba(uint32_t side) {
    Image img;
    img.width = img.height = side, img.channels = 4;
    img.pixels.assign((size_t)side * side * 4, 255);
    return img;
}

TEST(VqQuality, DecodedVqTexturesComeBackExactlyWithTheirBlocksMoved) {
    struct {
        uint8_t data_format;
        size_t data_size;
    } layouts[] = {
        {0x03, 2048 + 4096},
        {0x04, 2048 + 1 + 1 + 4 + 16 + 64 + 256 + 1024 + 4096},
        {0x10, 2048 + 4096},
        {0x11, 2048 + 1 + 1 + 4 + 16 + 64 + 256 + 1024 + 4096},
    };
    uint32_t seed = 40;
    for (uint8_t pf : {0x00, 0x01, 0x02, 0x03})
        for (const auto& l : layouts) {
            SCOPED_TRACE(testing::Message() << "pixel " << (int)pf << " data " << (int)l.data_format);
            Bytes tex = it::make_texture(pf, l.data_format, 128, 128, it::noise(l.data_size, seed++));
            Image img;
            std::string err;
            ASSERT_EQ(texture_to_image(tex.data(), tex.size(), nullptr, 0, &img, &err), 0) << err;
            // The blocks in the opposite order: each 2 × 2 block of the
            // image moves to the place mirrored through the centre.
            Image moved = img;
            for (uint32_t y = 0; y < 128; y++)
                for (uint32_t x = 0; x < 128; x++) {
                    uint32_t bx = 63 - x / 2, by = 63 - y / 2;
                    size_t from = ((size_t)(2 * by + y % 2) * 128 + 2 * bx + x % 2) * 4;
                    std::copy(&img.pixels[from], &img.pixels[from] + 4, &moved.pixels[((size_t)y * 128 + x) * 4]);
                }
            Bytes out;
            TextureStats st;
            ASSERT_EQ(image_to_texture(tex.data(), tex.size(), moved, nullptr, 0, &out, &st, &err), 0) << err;
            Image back;
            ASSERT_EQ(texture_to_image(out.data(), out.size(), nullptr, 0, &back, &err), 0) << err;
            EXPECT_EQ(back.pixels, moved.pixels);
            EXPECT_TRUE(std::isinf(st.psnr));
        }
}

// Smooth noise: lattice values every `cell` pixels, blended with smoothstep.
double value_noise(double x, double y, uint32_t seed) {
    auto lattice = [seed](int ix, int iy) {
        uint32_t h = (uint32_t)ix * 374761393u + (uint32_t)iy * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return (double)((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

double fractal(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, freq = 1;
    for (int o = 0; o < octaves; o++, amp /= 2, freq *= 2) sum += amp * value_noise(x * freq, y * freq, seed + o);
    return sum;
}

uint8_t byte(double v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// A landscape: sky, a sun, hills with a rough edge and textured grass.
Image landscape() {
    Image img = rgba(128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            uint8_t* p = &img.pixels[((size_t)y * 128 + x) * 4];
            double horizon = 70 + 12 * std::sin(x / 17.0) + 8 * fractal(x / 16.0, 0, 3, 3);
            double sun = std::hypot(x - 96, y - 28);
            if (y < horizon) {
                double t = y / horizon;
                p[0] = byte(90 + 100 * t), p[1] = byte(140 + 80 * t), p[2] = byte(230 - 10 * t);
                if (sun < 12) p[0] = 255, p[1] = byte(230 + sun), p[2] = 120;
            } else {
                double g = fractal(x / 10.0, y / 10.0, 9, 4);
                p[0] = byte(40 + 60 * g), p[1] = byte(90 + 110 * g - (y - horizon) * 0.4), p[2] = byte(30 + 40 * g);
            }
        }
    return img;
}

// Clouds: several octaves of noise in soft colours.
Image clouds() {
    Image img = rgba(128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            uint8_t* p = &img.pixels[((size_t)y * 128 + x) * 4];
            double v = fractal(x / 24.0, y / 24.0, 21, 5);
            p[0] = byte(60 + 190 * v), p[1] = byte(80 + 170 * v), p[2] = byte(140 + 115 * v);
        }
    return img;
}

// Marble: stripes bent by noise, with veins.
Image marble() {
    Image img = rgba(128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            uint8_t* p = &img.pixels[((size_t)y * 128 + x) * 4];
            double t = std::sin((x + y) / 9.0 + 6 * fractal(x / 20.0, y / 20.0, 33, 4));
            double v = std::pow((t + 1) / 2, 0.6);
            p[0] = byte(120 + 125 * v), p[1] = byte(100 + 120 * v), p[2] = byte(90 + 100 * v);
        }
    return img;
}

// A painted scene: soft round shapes on a gradient, hard edges between them.
Image shapes() {
    Image img = rgba(128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            uint8_t* p = &img.pixels[((size_t)y * 128 + x) * 4];
            p[0] = byte(200 - x), p[1] = byte(60 + y), p[2] = byte(120 + (x - y) / 2.0);
            double d1 = std::hypot(x - 40, y - 50), d2 = std::hypot(x - 90, y - 85);
            if (d1 < 28) p[0] = byte(230 - d1 * 3), p[1] = byte(180 - d1 * 2), p[2] = 40;
            if (d2 < 22) p[0] = 30, p[1] = byte(90 + d2 * 4), p[2] = byte(200 - d2 * 2);
        }
    return img;
}

// Gravel: detail down to single pixels, the hardest case for 2 × 2 blocks.
Image gravel() {
    Image img = rgba(128);
    it::Bytes grain = it::noise(128 * 128, 77);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            uint8_t* p = &img.pixels[((size_t)y * 128 + x) * 4];
            double v = fractal(x / 6.0, y / 6.0, 51, 3) * 0.8 + grain[(size_t)y * 128 + x] / 255.0 * 0.2;
            p[0] = byte(70 + 150 * v), p[1] = byte(60 + 140 * v), p[2] = byte(50 + 120 * v);
        }
    return img;
}

TEST(VqQuality, NaturalImagesAt128KeepTheirQuality) {
    struct {
        const char* name;
        Image img;
    } images[] = {{"paesaggio", landscape()}, {"nuvole", clouds()}, {"marmo", marble()}, {"forme", shapes()},
                  {"ghiaia", gravel()}};
    struct {
        const char* name;
        uint8_t pixel_format, data_format;
        size_t data_size;
    } formats[] = {
        {"RGB565 VQ", 0x01, 0x03, 2048 + 4096},
        {"ARGB1555 VQ", 0x00, 0x03, 2048 + 4096},
        {"RGB565 VQ mipmap", 0x01, 0x04, 2048 + 1366 + 4096},
        {"YUV422 VQ", 0x03, 0x03, 2048 + 4096},
        {"RGB565 diretto", 0x01, 0x01, 128 * 128 * 2},
    };
    for (const auto& f : formats)
        for (const auto& i : images) {
            Bytes tex = it::make_texture(f.pixel_format, f.data_format, 128, 128, Bytes(f.data_size, 0));
            Bytes out;
            TextureStats st;
            std::string err;
            ASSERT_EQ(image_to_texture(tex.data(), tex.size(), i.img, nullptr, 0, &out, &st, &err), 0) << err;
            printf("PSNR %-18s %-10s %.2f dB\n", f.name, i.name, st.psnr);
            EXPECT_GE(st.psnr, 35.0) << f.name << " " << i.name;
        }
}

// The nearest value of n bits widened, for one channel of a mean.
double nearest_level(double v, int bits) {
    int max = (1 << bits) - 1;
    double best = 0, bd = 1e9;
    for (int q = 0; q <= max; q++) {
        double x = bits == 5 ? (q << 3 | q >> 2) : (q << 2 | q >> 4);
        if (std::fabs(x - v) < bd) bd = std::fabs(x - v), best = x;
    }
    return best;
}

// A small VQ texture with mipmaps (16 entries) whose top level uses all 16
// entries; a painted 2 × 2 block makes a 17th square.  The best a codebook
// of 16 can do is to merge one pair of squares: the test works out the
// best pair itself, and the new top level must come close to it, change
// nothing but the squares of one pair and use all 16 entries.
TEST(VqQuality, SmallVqWithMipmapsGivesTheTopLevelTheCodebook) {
    const uint32_t side = 16;
    Bytes data(128 + 1 + 1 + 4 + 16 + 64, 0);
    // Entry e: four different words; entries 14 and 15 differ in one texel
    // by a step of blue.
    auto word = [](int e, int k) { return (uint16_t)(((e * 5 + k * 3) % 32) << 11 | ((e * 13 + k * 7) % 64) << 5 | ((e * 9 + k * 11) % 32)); };
    std::vector<std::array<uint16_t, 4>> book(16);
    for (int e = 0; e < 16; e++)
        for (int k = 0; k < 4; k++) book[e][k] = word(e < 15 ? e : 14, k);
    book[15][3] ^= 1;
    for (int e = 0; e < 16; e++)
        for (int k = 0; k < 4; k++) data[e * 8 + 2 * k] = (uint8_t)book[e][k], data[e * 8 + 2 * k + 1] = (uint8_t)(book[e][k] >> 8);
    // Top level (8 × 8 squares, 64 index bytes at the end): square (bx, by)
    // takes entry (bx + 3 * by) % 16, twiddled.
    auto twiddle = [](uint32_t x, uint32_t y) {
        size_t t = 0;
        for (int b = 0; b < 4; b++) t |= (size_t)(y >> b & 1) << (2 * b) | (size_t)(x >> b & 1) << (2 * b + 1);
        return t;
    };
    for (uint32_t by = 0; by < 8; by++)
        for (uint32_t bx = 0; bx < 8; bx++) data[128 + 22 + twiddle(bx, by)] = (uint8_t)((bx + 3 * by) % 16);
    Bytes tex = it::make_texture(0x01, 0x11, side, side, data);
    Image img;
    std::string err;
    ASSERT_EQ(texture_to_image(tex.data(), tex.size(), nullptr, 0, &img, &err), 0) << err;

    Image edited = img;
    const uint32_t px = 6, py = 10;  // the painted square, in a colour of no entry
    for (uint32_t y = py; y < py + 2; y++)
        for (uint32_t x = px; x < px + 2; x++) {
            uint8_t* p = &edited.pixels[((size_t)y * side + x) * 4];
            p[0] = 255, p[1] = 255, p[2] = 255;
        }

    // The squares of the edited image, counted; the error of merging each
    // pair into its mean rounded to RGB565.
    using Square = std::array<uint8_t, 12>;
    auto square = [&](const Image& im, uint32_t bx, uint32_t by) {
        Square s;
        for (int k = 0; k < 4; k++)
            for (int c = 0; c < 3; c++) s[3 * k + c] = im.pixels[((size_t)(2 * by + k % 2) * side + 2 * bx + k / 2) * 4 + c];
        return s;
    };
    std::vector<Square> kinds;
    std::vector<int> count;
    for (uint32_t by = 0; by < 8; by++)
        for (uint32_t bx = 0; bx < 8; bx++) {
            Square s = square(edited, bx, by);
            size_t k = std::find(kinds.begin(), kinds.end(), s) - kinds.begin();
            if (k == kinds.size()) kinds.push_back(s), count.push_back(0);
            count[k]++;
        }
    ASSERT_EQ(kinds.size(), 17u);
    double best = 1e18;
    for (size_t a = 0; a < kinds.size(); a++)
        for (size_t b = a + 1; b < kinds.size(); b++) {
            double err2 = 0;
            for (int i = 0; i < 12; i++) {
                double mean = (kinds[a][i] * count[a] + kinds[b][i] * (double)count[b]) / (count[a] + count[b]);
                double q = nearest_level(mean, i % 3 == 1 ? 6 : 5);
                err2 += count[a] * (kinds[a][i] - q) * (kinds[a][i] - q) + count[b] * (kinds[b][i] - q) * (kinds[b][i] - q);
            }
            best = std::min(best, err2);
        }
    double optimum = 10 * std::log10(255.0 * 255.0 / (best / (side * side * 3)));
    EXPECT_GT(optimum, 50.0);

    Bytes out;
    TextureStats st;
    ASSERT_EQ(image_to_texture(tex.data(), tex.size(), edited, nullptr, 0, &out, &st, &err), 0) << err;
    printf("PSNR %.2f dB, merging the best pair %.2f dB\n", st.psnr, optimum);
    EXPECT_GE(st.psnr, optimum - 0.01);
    Image back;
    ASSERT_EQ(texture_to_image(out.data(), out.size(), nullptr, 0, &back, &err), 0) << err;
    std::vector<Square> changed, shown_as, used;
    for (uint32_t by = 0; by < 8; by++)
        for (uint32_t bx = 0; bx < 8; bx++) {
            Square want = square(edited, bx, by), got = square(back, bx, by);
            if (std::find(used.begin(), used.end(), got) == used.end()) used.push_back(got);
            if (got == want) continue;
            if (std::find(changed.begin(), changed.end(), want) == changed.end()) changed.push_back(want);
            if (std::find(shown_as.begin(), shown_as.end(), got) == shown_as.end()) shown_as.push_back(got);
        }
    EXPECT_LE(changed.size(), 2u) << "squares changed that belong to no one merged pair";
    EXPECT_LE(shown_as.size(), 1u) << "a merged pair shows one square";
    EXPECT_EQ(used.size(), 16u) << "every entry serves the top level";
    // The smaller levels show entries of the same codebook: their indices
    // stay below 16.
    for (size_t i = 128; i < 128 + 22; i++) EXPECT_EQ(out[it::data_offset() + i] & 0xF0, 0) << i;
}

// The codebook does not depend on the number of threads.
TEST(VqQuality, SameCodebookForAnyNumberOfThreads) {
    std::vector<VqBlock> blocks;
    Bytes n = it::noise(20000 * 4, 91);
    for (size_t i = 0; i < 20000; i++) {
        // A base colour and small steps: enough different blocks for the
        // work to be shared out.
        uint32_t base = (uint32_t)(n[4 * i] | n[4 * i + 1] << 8) & 0xF7DE;
        VqBlock b;
        for (int k = 0; k < 4; k++) b[k] = (base + (uint32_t)(n[4 * i + 2 + k / 2] >> (4 * (k % 2)) & 3)) & 0xFFFF;
        blocks.push_back(b);
    }
    std::vector<VqBlock> one_book, book;
    std::vector<uint32_t> one_idx, idx;
    vq_encode(ColourFormat::Rgb565, blocks, blocks.size(), 256, 1, &one_book, &one_idx);
    for (int threads : {2, 3, 8}) {
        vq_encode(ColourFormat::Rgb565, blocks, blocks.size(), 256, threads, &book, &idx);
        EXPECT_TRUE(book == one_book) << threads;
        EXPECT_TRUE(idx == one_idx) << threads;
    }
}

// Two conversions on two threads at once give what one after the other gives.
TEST(VqQuality, TwoThreadsAtOnceGiveWhatOneAfterTheOtherGives) {
    Bytes tex = it::make_texture(0x01, 0x04, 128, 128, Bytes(2048 + 1366 + 4096, 0));
    Image a = clouds(), b = marble();
    auto run = [&tex](const Image& img, Bytes* out) {
        std::string err;
        if (image_to_texture(tex.data(), tex.size(), img, nullptr, 0, out, nullptr, &err) != 0) out->clear();
    };
    Bytes alone_a, alone_b, both_a, both_b;
    run(a, &alone_a);
    run(b, &alone_b);
    std::thread ta(run, std::cref(a), &both_a), tb(run, std::cref(b), &both_b);
    ta.join();
    tb.join();
    ASSERT_FALSE(alone_a.empty());
    EXPECT_TRUE(both_a == alone_a);
    EXPECT_TRUE(both_b == alone_b);
}

}  // namespace
