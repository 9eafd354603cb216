#include "pvr_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "platform.h"
#include "texture.h"

namespace {

using texelio_test::counting;
using texelio_test::texture;

struct Outcome {
    int result;
    std::string out;
    int side;
};

// Converts the bytes `in` with the worker, through real files; safe on any
// thread (no test assertion inside).
Outcome convert_quietly(const std::string& in, TwiddleDirection direction, bool* closed) {
    vt::ScratchDir d;
    vt::write_file(d.path("src"), in);
    FILE* src = fopen(d.path("src").c_str(), "rb");
    FILE* dst = fopen(d.path("dst").c_str(), "wb");
    Outcome o = {0, "", -99};
    o.result = VEST_convertiPVR(src, dst, direction, &o.side);
    fclose(src);
    *closed = plat_fclose(dst) == 0;
    o.out = vt::read_file(d.path("dst"));
    return o;
}

Outcome convert(const std::string& in, TwiddleDirection direction) {
    bool closed = false;
    Outcome o = convert_quietly(in, direction, &closed);
    EXPECT_TRUE(closed);
    return o;
}

TEST(ConvertPvr, SideTwoBothWays) {
    const std::string abcd = "ABCD", acbd = "ACBD";
    for (TwiddleDirection direction : {kTwiddledToRaw, kRawToTwiddled}) {
        Outcome o = convert(texture(2, 2, abcd), direction);
        EXPECT_EQ(o.result, kPvrOk);
        EXPECT_EQ(o.side, 2);
        EXPECT_EQ(o.out, texture(2, 2, acbd)) << vt::hex(o.out);
    }
}

TEST(ConvertPvr, SideOneIsCopied) {
    Outcome o = convert(texture(1, 1, "\x77"), kTwiddledToRaw);
    EXPECT_EQ(o.result, kPvrOk);
    EXPECT_EQ(o.out, texture(1, 1, "\x77"));
}

TEST(ConvertPvr, SideFourToRawAndBackRestoresTheInput) {
    std::string stored = texture(4, 4, counting(16));
    Outcome raw = convert(stored, kTwiddledToRaw);
    ASSERT_EQ(raw.result, kPvrOk);
    // twiddled byte 1 is texel (0,1), row-order byte 4; byte 2 is (1,0), byte 1
    EXPECT_EQ(raw.out[32 + 4], stored[32 + 1]);
    EXPECT_EQ(raw.out[32 + 1], stored[32 + 2]);
    Outcome back = convert(raw.out, kRawToTwiddled);
    ASSERT_EQ(back.result, kPvrOk);
    EXPECT_EQ(back.out, stored);
}

TEST(ConvertPvr, HeaderIsCopiedWhateverItHolds) {
    // No GBIX or PVRT tag: only the equal fields at 28 and 30 matter.
    std::string in = counting(32) + "WXYZ";
    vt::put_le16(in, 28, 2);
    vt::put_le16(in, 30, 2);
    Outcome o = convert(in, kTwiddledToRaw);
    EXPECT_EQ(o.result, kPvrOk);
    EXPECT_EQ(o.out, in.substr(0, 32) + "WYXZ");
}

TEST(ConvertPvr, ReportsTheSide) {
    Outcome o = convert(texture(128, 128, counting(128 * 128)), kRawToTwiddled);
    EXPECT_EQ(o.result, kPvrOk);
    EXPECT_EQ(o.side, 128);
    EXPECT_EQ(o.out.size(), 32u + 128 * 128);
}

TEST(ConvertPvr, BytesPastTheSquareTravelUnchanged) {
    // S = 2 with three extra bytes: ABCD is reordered, xyz follows as it is.
    for (TwiddleDirection direction : {kTwiddledToRaw, kRawToTwiddled}) {
        Outcome o = convert(texture(2, 2, "ABCDxyz"), direction);
        EXPECT_EQ(o.result, kPvrOk);
        EXPECT_EQ(o.out, texture(2, 2, "ACBDxyz"));
    }
}

TEST(ConvertPvr, RefusedTextures) {
    struct Case {
        const char* what;
        std::string in;
        int result;
        bool header_written;  // the destination then holds the 32 header bytes, else nothing
    } cases[] = {
        {"not square", texture(64, 32, counting(64 * 32)), kPvrUnsupported, false},
        {"side 0", texture(0, 0, "abcd"), kPvrZeroSide, true},
        {"side 3", texture(3, 3, counting(9)), kPvrUnsupported, true},
        {"side 6", texture(6, 6, counting(36)), kPvrUnsupported, true},
        // 0x8000 and 0xFFFF read as -32768 and -1
        {"side -32768", texture(0x8000, 0x8000, counting(64)), kPvrUnsupported, true},
        {"side -1", texture(0xFFFF, 0xFFFF, counting(4)), kPvrUnsupported, true},
        // three texels of four: the last one has no source byte
        {"short data", texture(2, 2, "ABC"), kPvrReadFailed, true},
        {"no data", texture(4, 4, ""), kPvrReadFailed, true},
        {"31 bytes", texture(2, 2, "").substr(0, 31), kPvrReadFailed, false},
        {"empty", "", kPvrReadFailed, false},
    };
    for (const Case& c : cases) {
        for (TwiddleDirection direction : {kTwiddledToRaw, kRawToTwiddled}) {
            Outcome o = convert(c.in, direction);
            EXPECT_EQ(o.result, c.result) << c.what;
            EXPECT_EQ(o.out, c.header_written ? c.in.substr(0, 32) : "") << c.what;
        }
    }
}

// Two conversions at once, of different sides and directions, give what
// each gives alone.
TEST(ConvertPvr, ConversionsOnTwoThreadsStayApart) {
    const std::string small = texture(64, 64, counting(64 * 64)), large = texture(256, 256, counting(256 * 256));
    const Outcome alone_small = convert(small, kTwiddledToRaw), alone_large = convert(large, kRawToTwiddled);
    const int kRounds = 20;
    std::vector<Outcome> a(kRounds), b(kRounds);
    bool closed_a = true, closed_b = true;
    std::thread ta([&] {
        for (Outcome& o : a) {
            bool closed = false;
            o = convert_quietly(small, kTwiddledToRaw, &closed);
            closed_a &= closed;
        }
    });
    std::thread tb([&] {
        for (Outcome& o : b) {
            bool closed = false;
            o = convert_quietly(large, kRawToTwiddled, &closed);
            closed_b &= closed;
        }
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(closed_a && closed_b);
    for (int i = 0; i < kRounds; i++) {
        EXPECT_TRUE(a[i].result == kPvrOk && a[i].side == 64 && a[i].out == alone_small.out) << "round " << i;
        EXPECT_TRUE(b[i].result == kPvrOk && b[i].side == 256 && b[i].out == alone_large.out) << "round " << i;
    }
}

TEST(ConvertPvr, WriteFailures) {
    // Fault on the first write (the header), then on the second (the data).
    for (long ok_writes : {0L, 1L}) {
        vt::ScratchDir d;
        vt::write_file(d.path("src"), texture(4, 4, counting(16)));
        FILE* src = fopen(d.path("src").c_str(), "rb");
        FILE* dst = fopen(d.path("dst").c_str(), "wb");
        int side = 0;
        plat_fail_writes_after(ok_writes);
        EXPECT_EQ(VEST_convertiPVR(src, dst, kTwiddledToRaw, &side), kPvrWriteFailed) << ok_writes;
        plat_fail_writes_after(-1);
        fclose(src);
        plat_fclose(dst);
    }
}

}  // namespace
