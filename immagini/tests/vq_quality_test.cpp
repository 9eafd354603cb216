// VQ re-encoding: decoded VQ textures come back exactly after blocks move
// around, and natural-looking images keep their quality (figures printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <thread>

#include "image_fixtures.h"
#include "immagini.h"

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
            EXPECT_GE(st.psnr, 30.0) << f.name << " " << i.name;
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
