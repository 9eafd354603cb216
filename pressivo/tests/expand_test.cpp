#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "expand.h"
#include "expander.h"
#include "files.h"
#include "l62c_layout.h"
#include "l62c_test_util.h"
#include "platform.h"
#include "result.h"
#include "vest/bytes.h"

namespace {

using vt::bytes;
using vt::hex;

const std::string kLonger =
    "Dimensione del file compresso maggiore di quella indicata nell'header, prova a\n usare Fendola\n";
const std::string kShorter =
    "Dimensione del file compresso minore di quella indicata nell'header,\n forse il file \x8A corrotto\n";
const std::string kIncoherent = "Dati nell'header incoerenti, proviamo a continuare...\n";

std::string counted(int c, const char* verdict = "OK") {
    return "Dati cestinati: " + std::to_string(c) + ", " + verdict + "\n";
}

TEST(BigEndianField, FirstByteIsMostSignificant) {
    const unsigned char a[4] = {0x12, 0x34, 0x56, 0x78};
    const unsigned char b[4] = {0xFF, 0x80, 0x00, 0x01};  // high bytes must not sign-extend
    EXPECT_EQ(read_be32(a), 0x12345678u);
    EXPECT_EQ(read_be32(b), 0xFF800001u);
}

// Expanding what the compressor wrote gives the source back, with no
// header warning, no size message and at most 10 bytes unused.
void expect_round_trip(const std::string& source, const std::string& what) {
    pt::Run c = pt::compress(source);
    ASSERT_EQ(c.result, kOk) << what;
    pt::Run e = pt::expand(c.out);
    ASSERT_EQ(e.result, kOk) << what;
    ASSERT_TRUE(e.out == source) << what << ": expanded " << e.out.size() << " of " << source.size() << " bytes";
    EXPECT_FALSE(e.report.header_inconsistent) << what;
    EXPECT_GE(e.report.discarded, 0) << what;
    EXPECT_LE(e.report.discarded, 10) << what;
    EXPECT_EQ(e.report.size_relation, 0) << what;
    EXPECT_EQ(e.console, counted(e.report.discarded)) << what;
}

TEST(RoundTrip, VariedSources) {
    for (const char* s : {"a", "ab", "aaaaaaaaaa", "abcdefgh", "abcdabefab", "abcabcabcabc"}) expect_round_trip(s, s);
    for (size_t n = 1; n <= 80; n++) {
        expect_round_trip(pt::random_bytes(n, (unsigned)n), "random " + std::to_string(n));
        expect_round_trip(std::string(n, '\0'), "zeros " + std::to_string(n));
    }
    expect_round_trip(pt::random_bytes(100000, 11), "random 100000");
    expect_round_trip(pt::text_like(300000, 12), "text 300000");
    expect_round_trip(pt::runs(200000, 13), "runs 200000");
    for (size_t period : {1, 2, 5, 64, 65, 200}) expect_round_trip(pt::periodic(70000, period, 14), "periodic");
    // sizes around the staging buffer's flush point
    for (size_t n : {32663, 32664, 32665, 32727, 32728, 65327, 65328, 65329})
        expect_round_trip(pt::text_like(n, (unsigned)n), "text " + std::to_string(n));
}

TEST(Expander, WorkedStreams) {
    struct Case {
        const char* what;
        uint32_t expanded_length;
        std::string body;
        std::string out;
    } cases[] = {
        // flag FE: a literal, then seven D=1 L=5 matches repeat it
        {"one literal repeated", 36, bytes({0xFE, 0x41, 3, 3, 3, 3, 3, 3, 3}), std::string(36, 'A')},
        // FC is D=64 L=2: reaches into the zero history
        {"history is zeros", 3, bytes({0x02, 0x41, 0xFC}), std::string("A\0\0", 3)},
        // D=2 L=5 over two literals repeats the pair
        {"overlapping pair", 7, bytes({0x04, 0x61, 0x62, 0x07}), "abababa"},
        // the last match runs 3 bytes past expanded_length and is written whole
        {"last match written whole", 3, bytes({0x02, 0x61, 0x03}), "aaaaaa"},
        // a group cut short holds as many items as it has bytes
        {"short last group", 11, bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 'i', 'j'}), "abcdefghij"},
        {"flag byte alone at the end", 9, bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00}), "abcdefgh"},
    };
    for (const Case& c : cases) {
        pt::Run r = pt::expand(pt::l62c_file(c.expanded_length, c.body));
        EXPECT_EQ(r.result, kOk) << c.what;
        EXPECT_EQ(hex(r.out), hex(c.out)) << c.what;
        EXPECT_FALSE(r.report.header_inconsistent) << c.what;
    }
}

TEST(Expander, DiscardedCountAndConsole) {
    // one literal repeated 36 times: every byte used
    pt::Run all = pt::expand(pt::l62c_file(36, bytes({0xFE, 0x41, 3, 3, 3, 3, 3, 3, 3})));
    EXPECT_EQ(all.console, counted(0));

    // the compressor's "aaaaaaaaaa": 5 zero items and 3 FF bytes unused
    const std::string ten_a = bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0x0A}) +
                              bytes({0x06, 0x61, 0x03, 0x02, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    pt::Run r = pt::expand(ten_a);
    EXPECT_EQ(r.out, std::string(10, 'a'));
    EXPECT_EQ(r.console, counted(8));

    // 8 bytes appended: the same count, then the longer-file message
    pt::Run longer = pt::expand(ten_a + std::string(8, '\x55'));
    EXPECT_EQ(longer.out, std::string(10, 'a'));
    EXPECT_EQ(longer.console, counted(8) + kLonger);
    EXPECT_EQ(longer.result, kOk);
}

TEST(Expander, FileCutShort) {
    // 9 bytes with no repeat: two groups (8 + 1) and 2 filler bytes, 36 in all
    pt::Run c = pt::compress("abcdefghi");
    ASSERT_EQ(c.out.size(), 36u);
    // without the last group and the filler: 11 bytes missing
    pt::Run r = pt::expand(c.out.substr(0, 25));
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.out, "abcdefgh");
    EXPECT_EQ(r.console, "Dati cestinati: 11, ATTENZIONE\n" + kShorter);
}

TEST(Expander, ZeroExpandedLengthReadsNoGroup) {
    // a whole 28-byte file declaring nothing to expand
    std::string f = pt::header(20, 16, 0) + bytes({0x00, 0x61, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    pt::Run r = pt::expand(f);
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.console, counted(28 - 16, "ATTENZIONE"));
}

TEST(Expander, HeaderWarningsLeaveTheResultAlone) {
    const std::string body = bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
    // check_length one too many
    pt::Run bad = pt::expand(pt::header(17, 8 + 17, 8) + body);
    EXPECT_EQ(bad.result, kOk);
    EXPECT_EQ(bad.out, "abcdefgh");
    EXPECT_EQ(bad.console, kIncoherent + counted(0));

    // expanded_length + 16 wraps to 0 in 32 bits: consistent; the stream
    // simply ends early
    pt::Run wrap = pt::expand(pt::header(17, 0, 0xFFFFFFF0u) + body);
    EXPECT_EQ(wrap.result, kOk);
    EXPECT_EQ(wrap.out, "abcdefgh");
    EXPECT_EQ(wrap.console, counted(0));
}

TEST(Expander, SignedArithmeticOfTheDeclaredLength) {
    const std::string body = bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});  // a 25-byte file
    struct Case {
        uint32_t chunk_length;
        std::string console;
    } cases[] = {
        // a header never completed: 0 + 8 - 25 is printed negative and not warned
        {0, counted(-17) + kLonger},
        // 0xFFFFFFF8 + 8 wraps to 0
        {0xFFFFFFF8u, counted(-25) + kLonger},
        // 0x7FFFFFFC + 8 is negative as a signed word, so the file is longer
        {0x7FFFFFFCu, "Dati cestinati: 2147483627, ATTENZIONE\n" + kLonger},
        {18, counted(1) + kShorter},
    };
    for (const Case& c : cases) {
        pt::Run r = pt::expand(pt::header(c.chunk_length, 24, 8) + body);
        EXPECT_EQ(r.result, kOk) << c.chunk_length;
        EXPECT_EQ(r.out, "abcdefgh");
        EXPECT_EQ(r.console, c.console) << c.chunk_length;
    }
}

TEST(Expander, NotL62CAndShortHeaders) {
    const std::string rest = bytes({0x14, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x61});
    for (const char* tag : {"l62c", "L62c", "X62C", "L62D", "\x4C\x36\x32\x00"}) {
        pt::Run r = pt::expand(std::string(tag, 4) + rest);
        EXPECT_EQ(r.result, kNotL62C) << tag;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.console, "");
    }
    for (size_t n : {0, 3, 4, 15}) {
        pt::Run r = pt::expand(pt::header(20, 17, 1).substr(0, n));
        EXPECT_EQ(r.result, kReadFailed) << n;
        EXPECT_EQ(r.console, "");
    }
}

// Groups of eight D=1 L=5 matches over the zero history: 40 bytes each.
std::string zero_groups(size_t n) {
    std::string body;
    for (size_t i = 0; i < n; i++) body += bytes({0xFF, 3, 3, 3, 3, 3, 3, 3, 3});
    return body;
}

// Groups that expand to exactly one piece of the staging buffer: whole
// groups of 40 bytes, then one group whose first six items (four matches
// of 5, two of 2) end the piece; its last two items are not decoded.
constexpr size_t kWholeGroups = kPiece / 40;
std::string piece_groups() {
    return zero_groups(kWholeGroups) + bytes({0x3F, 3, 3, 3, 3, 0, 0, 0, 0});
}
static_assert(kWholeGroups * 40 + 4 * 5 + 2 * 2 == kPiece, "the last group ends the piece");

TEST(Expander, StagingBufferFlushes) {
    // exactly one piece: written inside the loop; the final write has
    // nothing left and makes no call, so a single allowed write is enough
    plat_fail_writes_after(1);
    pt::Run once = pt::expand(pt::l62c_file(kPiece, piece_groups()));
    plat_fail_writes_after(-1);
    EXPECT_EQ(once.result, kOk);
    EXPECT_TRUE(once.out == std::string(kPiece, '\0')) << once.out.size();

    // one byte more needs the final write, of what followed the piece;
    // the last group stops at the match that reaches the length
    const std::string longer = pt::l62c_file(kPiece + 1, zero_groups(kWholeGroups + 1));
    plat_fail_writes_after(1);
    pt::Run twice = pt::expand(longer);
    plat_fail_writes_after(-1);
    EXPECT_EQ(twice.result, kWriteFailed);
    EXPECT_TRUE(twice.out == std::string(kPiece, '\0')) << "the first piece is written whole: " << twice.out.size();

    pt::Run whole = pt::expand(longer);
    EXPECT_EQ(whole.result, kOk);
    EXPECT_TRUE(whole.out == std::string(kPiece + 1, '\0')) << whole.out.size();
}

TEST(Expander, WriteFailures) {
    plat_fail_writes_after(0);
    pt::Run in_loop = pt::expand(pt::l62c_file(kPiece, piece_groups()));
    plat_fail_writes_after(0);
    pt::Run at_end = pt::expand(pt::l62c_file(8, bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})));
    plat_fail_writes_after(-1);
    EXPECT_EQ(in_loop.result, kWriteFailed);
    EXPECT_EQ(at_end.result, kWriteFailed);
    EXPECT_EQ(at_end.console, "") << "no count after a failure";

    FILE* src = tmpfile();
    FILE* full = fopen("/dev/full", "wb");
    ASSERT_NE(src, nullptr);
    ASSERT_NE(full, nullptr);
    const std::string f = pt::l62c_file(200000, zero_groups(5000));
    fwrite(f.data(), 1, f.size(), src);
    testing::internal::CaptureStdout();
    EXPECT_EQ(VEST_estraiL62C(src, full, nullptr), kWriteFailed);
    testing::internal::GetCapturedStdout();
    fclose(src);
    fclose(full);
}

TEST(Expander, SourceThatCannotBeRead) {
    vt::ScratchDir dir;
    const std::string path = dir.path("src");
    vt::write_file(path, pt::l62c_file(1, bytes({0x00, 'a'})));
    FILE* write_only = fopen(path.c_str(), "ab");
    FILE* dst = tmpfile();
    ASSERT_NE(write_only, nullptr);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(VEST_estraiL62C(write_only, dst, nullptr), kReadFailed);
    fclose(write_only);
    fclose(dst);
}

}  // namespace
