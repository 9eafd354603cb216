#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "compress.h"
#include "files.h"
#include "l62c_test_util.h"
#include "platform.h"
#include "result.h"

namespace {

using vt::bytes;
using vt::hex;

std::string repeat(const std::string& s, size_t times) {
    std::string r;
    for (size_t i = 0; i < times; i++) r += s;
    return r;
}

// Bytes 0x10.. with no repeat, so the only matches are the ones planted.
std::string distinct(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s.push_back((char)(0x10 + i));
    return s;
}

const std::string kFiller3 = bytes({0xFF, 0xFF, 0xFF});

TEST(Compressor, WorkedFiles) {
    struct Case {
        const char* what;
        std::string source;
        std::string file;
    } cases[] = {
        {"one byte", "a",
         bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0x01}) +
             bytes({0x00, 0x61, 0, 0, 0, 0, 0, 0, 0}) + kFiller3},
        // a full group needs no padding
        {"eight literals", "abcdefgh",
         bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x18, 0, 0, 0, 0, 0, 0, 0x08}) +
             bytes({0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}) + kFiller3},
        // a literal, then D=1 matches of lengths 5 and 4
        {"ten a", repeat("a", 10),
         bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0x0A}) +
             bytes({0x06, 0x61, 0x03, 0x02, 0, 0, 0, 0, 0}) + kFiller3},
        // three literals, then D=3 matches of lengths 5 and 4
        {"abc four times", repeat("abc", 4),
         bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1C, 0, 0, 0, 0, 0, 0, 0x0C}) +
             bytes({0x18, 0x61, 0x62, 0x63, 0x0B, 0x0A, 0, 0, 0}) + kFiller3},
        // "ab" matches 4 and 8 back; the nearer one is coded (0C)
        {"nearest wins", "abcdabefab",
         bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0x0A}) +
             bytes({0x90, 0x61, 0x62, 0x63, 0x64, 0x0C, 0x65, 0x66, 0x0C}) + kFiller3},
    };
    for (const Case& c : cases) {
        pt::Run r = pt::compress(c.source);
        EXPECT_EQ(r.result, kOk) << c.what;
        EXPECT_EQ(hex(r.out), hex(c.file)) << c.what;
        EXPECT_EQ(r.console, "") << c.what;
    }
}

TEST(Compressor, WindowEdge) {
    // 64 literals (8 groups), then the repeat 64 back as the match byte FC
    pt::Run at64 = pt::compress("xy" + distinct(62) + "xy");
    ASSERT_EQ(at64.result, kOk);
    ASSERT_EQ(at64.out.size(), 16u + 9 * 9 + 3);
    EXPECT_EQ(hex(at64.out.substr(16 + 9 * 8, 9)), hex(bytes({0x01, 0xFC, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(vt::get_le32(at64.out, 4), 100u - 8);

    // 65 back is out of reach: two more literals
    pt::Run at65 = pt::compress("xy" + distinct(63) + "xy");
    ASSERT_EQ(at65.result, kOk);
    ASSERT_EQ(at65.out.size(), 16u + 9 * 9 + 3);
    EXPECT_EQ(hex(at65.out.substr(16 + 9 * 8, 9)), hex(bytes({0x00, 0x4E, 'x', 'y', 0, 0, 0, 0, 0})));
}

TEST(Compressor, LengthFieldsAndFillerForEveryGroupShape) {
    // 1 to 40 literals: every count of items in the last group, every filler
    for (size_t n = 1; n <= 40; n++) {
        pt::Run r = pt::compress(distinct(n));
        ASSERT_EQ(r.result, kOk) << n;
        const size_t groups = (n + 7) / 8;
        const size_t unpadded = 16 + 9 * groups;
        const size_t length = (unpadded + 3) / 4 * 4;
        ASSERT_EQ(r.out.size(), length) << n;
        EXPECT_EQ(vt::get_le32(r.out, 4), length - 8) << n;
        EXPECT_EQ(vt::get_le32(r.out, 8), n + 16) << n;
        EXPECT_EQ(hex(r.out.substr(12, 4)), hex(bytes({0, 0, 0, (int)n}))) << n;
        EXPECT_EQ(r.out.substr(unpadded), std::string(length - unpadded, '\xFF')) << n;
        // zero items pad the last group
        const size_t last_items = n - 8 * (groups - 1);
        EXPECT_EQ(r.out.substr(16 + 9 * (groups - 1) + 1 + last_items, 8 - last_items), std::string(8 - last_items, '\0'))
            << n;
    }
}

TEST(Compressor, ExpandedLengthIsBigEndian) {
    pt::Run r = pt::compress(pt::random_bytes(0x010203, 9));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(hex(r.out.substr(12, 4)), "00 01 02 03");
    EXPECT_EQ(vt::get_le32(r.out, 8), 0x010203u + 16);
}

TEST(Compressor, EmptySourceIsAShortRead) {
    pt::Run r = pt::compress("");
    EXPECT_EQ(r.result, kReadFailed);
}

// 20 bytes with no repeat: header, the three groups in one block, the
// padding of the last (4 zeros), one filler byte and the chunk_length
// seek-back make 5 writes.
TEST(Compressor, EveryWriteFailureIsReported) {
    const std::string source = distinct(20);
    for (long n = 0; n < 5; n++) {
        plat_fail_writes_after(n);
        pt::Run r = pt::compress(source);
        plat_fail_writes_after(-1);
        EXPECT_EQ(r.result, kWriteFailed) << "failing write " << n;
    }
    plat_fail_writes_after(5);
    pt::Run r = pt::compress(source);
    plat_fail_writes_after(-1);
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.out.size(), 44u);
}

TEST(Compressor, SourceThatCannotBeReadOrSeeked) {
    vt::ScratchDir dir;
    const std::string path = dir.path("src");
    vt::write_file(path, "some bytes");
    FILE* dst = tmpfile();
    ASSERT_NE(dst, nullptr);

    // open for writing only: the length is known but the read fails
    FILE* write_only = fopen(path.c_str(), "ab");
    ASSERT_NE(write_only, nullptr);
    EXPECT_EQ(VEST_comprimiL62C(write_only, dst, nullptr), kReadFailed);
    fclose(write_only);

    // a pipe cannot seek
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* pipe_in = fdopen(fds[0], "rb");
    ASSERT_NE(pipe_in, nullptr);
    EXPECT_EQ(VEST_comprimiL62C(pipe_in, dst, nullptr), kReadFailed);
    fclose(pipe_in);
    close(fds[1]);
    fclose(dst);
}

TEST(Compressor, DestinationWithoutPosition) {
    vt::ScratchDir dir;
    const std::string path = dir.path("src");
    vt::write_file(path, "abcdefghij");
    FILE* src = fopen(path.c_str(), "rb");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* pipe_out = fdopen(fds[1], "wb");
    ASSERT_NE(src, nullptr);
    ASSERT_NE(pipe_out, nullptr);
    // the groups fit the pipe; taking the length of what was written fails
    EXPECT_EQ(VEST_comprimiL62C(src, pipe_out, nullptr), kWriteFailed);
    fclose(src);
    fclose(pipe_out);
    close(fds[0]);
}

TEST(Compressor, SourceBeyondWhatTheHeaderCanHold) {
    vt::ScratchDir dir;
    const std::string path = dir.path("huge");
    vt::write_file(path, "");
    // sparse: no disk space and nothing is read before the refusal
    std::filesystem::resize_file(path, (uintmax_t)kMaxSourceLength + 1);
    FILE* src = fopen(path.c_str(), "rb");
    FILE* dst = tmpfile();
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(VEST_comprimiL62C(src, dst, nullptr), kTooLarge);
    EXPECT_EQ(ftell(dst), 0L) << "nothing may be written";
    fclose(src);
    fclose(dst);
    // all literals: 16 + 9 * groups + filler must still fit chunk_length
    const uint64_t groups = ((uint64_t)kMaxSourceLength + 7) / 8;
    EXPECT_LE((16 + 9 * groups + 3) / 4 * 4 - 8, 0xFFFFFFFFull);
    EXPECT_GT((16 + 9 * (groups + 1) + 3) / 4 * 4 - 8, 0xFFFFFFFFull);
}

}  // namespace
