#include "font_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "files.h"
#include "platform.h"

namespace {

struct Outcome {
    int result;
    std::string out;
};

// Runs one worker over the bytes `in`, through real files; safe on any
// thread (no test assertion inside).
Outcome convert_quietly(const std::string& in, bool to_raw, bool* closed) {
    vt::ScratchDir d;
    vt::write_file(d.path("src"), in);
    FILE* src = fopen(d.path("src").c_str(), "rb");
    FILE* dst = fopen(d.path("dst").c_str(), "wb");
    Outcome o;
    o.result = to_raw ? VEST_convertiInRaw(src, dst) : VEST_convertiInTilemap(src, dst);
    fclose(src);
    *closed = plat_fclose(dst) == 0;
    o.out = vt::read_file(d.path("dst"));
    return o;
}

Outcome convert(const std::string& in, bool to_raw) {
    bool closed = false;
    Outcome o = convert_quietly(in, to_raw, &closed);
    EXPECT_TRUE(closed);
    return o;
}

std::string noise(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        s[i] = (char)(seed >> 16);
    }
    return s;
}

// Offsets of the bytes that are not 00.
std::vector<size_t> set_bytes(const std::string& s) {
    std::vector<size_t> at;
    for (size_t i = 0; i < s.size(); i++)
        if (s[i] != 0) at.push_back(i);
    return at;
}

TEST(FontToRaw, SingleBitsLandInTheirGlyph) {
    struct Case {
        size_t tilemap_length, byte;
        int value;
        size_t raw_byte;
    } cases[] = {
        {12288, 0, 0x80, 0},      // top left pixel of glyph 0
        {12288, 2, 0x80, 256},    // sheet pixel 16: top left of glyph 1
        {12288, 48, 0x80, 16},    // second pixel row of glyph 0
        {12288, 0, 0x01, 7},      // lowest bit: eighth pixel
        {25920, 3, 0x80, 480},    // sheet pixel 24: top left of glyph 1
        {25920, 72, 0x80, 24},    // second pixel row of glyph 0
    };
    for (const Case& c : cases) {
        std::string tilemap(c.tilemap_length, '\0');
        tilemap[c.byte] = (char)c.value;
        Outcome o = convert(tilemap, true);
        ASSERT_EQ(o.result, kFontOk);
        ASSERT_EQ(o.out.size(), c.tilemap_length * 8);
        EXPECT_EQ(set_bytes(o.out), std::vector<size_t>{c.raw_byte}) << c.byte;
        EXPECT_EQ((unsigned char)o.out[c.raw_byte], 0xFF);
    }
}

TEST(FontRoundTrip, TilemapToRawAndBackIsTheSame) {
    for (size_t length : {12288u, 25920u}) {
        std::string tilemap = noise(length, (unsigned)length);
        Outcome raw = convert(tilemap, true);
        ASSERT_EQ(raw.result, kFontOk);
        for (char c : raw.out) ASSERT_TRUE(c == 0 || (unsigned char)c == 0xFF);
        Outcome back = convert(raw.out, false);
        ASSERT_EQ(back.result, kFontOk);
        EXPECT_EQ(back.out, tilemap) << length;
    }
}

TEST(FontToTilemap, AnyNonzeroByteIsASetPixel) {
    // raw byte 0 = 01, byte 1 = 7F, byte 256 = 80 (glyph 1), the rest 00
    std::string raw(98304, '\0');
    raw[0] = 0x01;
    raw[1] = 0x7F;
    raw[256] = (char)0x80;
    Outcome tilemap = convert(raw, false);
    ASSERT_EQ(tilemap.result, kFontOk);
    ASSERT_EQ(tilemap.out.size(), 12288u);
    EXPECT_EQ(set_bytes(tilemap.out), (std::vector<size_t>{0, 2}));
    EXPECT_EQ((unsigned char)tilemap.out[0], 0xC0);
    EXPECT_EQ((unsigned char)tilemap.out[2], 0x80);
    Outcome back = convert(tilemap.out, true);
    EXPECT_EQ(set_bytes(back.out), (std::vector<size_t>{0, 1, 256}));
    EXPECT_EQ((unsigned char)back.out[1], 0xFF);
}

// Two conversions at once, of different fonts and directions, give what
// each gives alone: no buffer is shared between calls.
TEST(FontConvert, ConversionsOnTwoThreadsStayApart) {
    const std::string tilemap = noise(25920, 5);
    const std::string raw = noise(98304, 6);
    const Outcome alone_raw = convert(tilemap, true), alone_tilemap = convert(raw, false);
    ASSERT_EQ(alone_raw.result, kFontOk);
    ASSERT_EQ(alone_tilemap.result, kFontOk);
    const int kRounds = 20;
    std::vector<Outcome> a(kRounds), b(kRounds);
    bool closed_a = true, closed_b = true;
    std::thread ta([&] {
        for (Outcome& o : a) {
            bool closed = false;
            o = convert_quietly(tilemap, true, &closed);
            closed_a &= closed;
        }
    });
    std::thread tb([&] {
        for (Outcome& o : b) {
            bool closed = false;
            o = convert_quietly(raw, false, &closed);
            closed_b &= closed;
        }
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(closed_a && closed_b);
    for (int i = 0; i < kRounds; i++) {
        EXPECT_TRUE(a[i].result == kFontOk && a[i].out == alone_raw.out) << "round " << i;
        EXPECT_TRUE(b[i].result == kFontOk && b[i].out == alone_tilemap.out) << "round " << i;
    }
}

TEST(FontConvert, OtherLengthsAreRefused) {
    struct Case {
        size_t length;
        bool to_raw;
    } cases[] = {
        {12289, true}, {12287, true}, {0, true}, {98304, true}, {12288, false}, {98305, false}, {0, false},
    };
    for (const Case& c : cases) {
        Outcome o = convert(std::string(c.length, '\x55'), c.to_raw);
        EXPECT_EQ(o.result, kFontWrongLength) << c.length;
        EXPECT_EQ(o.out, "") << c.length;
    }
}

TEST(FontConvert, WriteFailures) {
    struct Case {
        bool to_raw;
        size_t length;
        long ok_writes;
    } cases[] = {
        {true, 12288, 0},     // the raw form goes out in one write
        {false, 98304, 0},    // the tilemap byte by byte: first byte
        {false, 207360, 25919},  // ... or the very last
    };
    for (const Case& c : cases) {
        vt::ScratchDir d;
        vt::write_file(d.path("src"), std::string(c.length, '\0'));
        FILE* src = fopen(d.path("src").c_str(), "rb");
        FILE* dst = fopen(d.path("dst").c_str(), "wb");
        plat_fail_writes_after(c.ok_writes);
        int result = c.to_raw ? VEST_convertiInRaw(src, dst) : VEST_convertiInTilemap(src, dst);
        plat_fail_writes_after(-1);
        EXPECT_EQ(result, kFontWriteFailed) << c.length << " " << c.ok_writes;
        fclose(src);
        plat_fclose(dst);
    }
}

}  // namespace
