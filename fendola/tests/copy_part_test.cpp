#include <gtest/gtest.h>

#include <string>

#include "copy_part.h"
#include "files.h"
#include "platform.h"
#include "result.h"
#include "split_bytes.h"

namespace {

struct Copy {
    int result;
    std::string part;
    long position;  // of the input afterwards
};

// Copies from offset `from` of input with the given length.
Copy copy(const std::string& input, long from, int64_t length, int search) {
    vt::ScratchDir d;
    vt::write_file(d.path("in"), input);
    FILE* in = fopen(d.path("in").c_str(), "rb");
    FILE* part = fopen(d.path("part").c_str(), "wb");
    EXPECT_TRUE(in && part);
    EXPECT_EQ(fseek(in, from, SEEK_SET), 0);
    Copy c;
    c.result = VEST_copiaParte(in, part, length, search);
    c.position = ftell(in);
    fclose(in);
    EXPECT_EQ(plat_fclose(part), 0);
    c.part = vt::read_file(d.path("part"));
    return c;
}

TEST(CopyPart, BodiesOfEveryChunkShapeAreCopiedOnce) {
    const std::string input = split_test::filler(70000, 1);
    // lengths around the chunk edge; the last ones leave one or two bytes
    // for a final chunk
    for (int64_t length : {0, 1, 4, 32767, 32768, 32769, 32770, 65536, 65538, 69990}) {
        Copy c = copy(input, 7, length, 0);
        EXPECT_EQ(c.result, kSplitOk) << length;
        EXPECT_EQ(c.part, input.substr(7, (size_t)length)) << length;
        EXPECT_EQ(c.position, 7 + length) << length;  // the look-ahead is given back
    }
}

TEST(CopyPart, NegativeLengthCopiesNothing) {
    Copy c = copy("abcdefgh", 2, -5, 1);
    EXPECT_EQ(c.result, kSplitOk);
    EXPECT_EQ(c.part, "");
    EXPECT_EQ(c.position, 2);
}

TEST(CopyPart, BodyLongerThanTheInputKeepsTheWholeChunksBefore) {
    const std::string input = split_test::filler(40000, 2);
    Copy c = copy(input, 0, 50000, 0);
    EXPECT_EQ(c.result, kSplitReadError);
    EXPECT_EQ(c.part, input.substr(0, 32768));
}

TEST(CopyPart, SearchStopsBeforeTheFirstHeader) {
    const std::string tail = "L62C" + split_test::filler(10, 3);
    struct Case {
        size_t at;  // where the header begins, from the copy's start
        const char* tag;
    } cases[] = {
        {0, "L62C"},      {1, "GBIX"},      {100, "L62C"},
        {32765, "L62C"},  // three of its bytes in the first chunk
        {32766, "GBIX"},  {32767, "L62C"},
        {32768, "GBIX"},  // first byte of the second chunk
        {40000, "L62C"},
    };
    for (const Case& c : cases) {
        std::string input = split_test::filler(c.at, 4) + c.tag + split_test::filler(50000, 5);
        Copy r = copy(input, 0, (int64_t)input.size(), 1);
        EXPECT_EQ(r.result, kSplitOk) << c.at;
        EXPECT_EQ(r.part, input.substr(0, c.at)) << c.at;
        EXPECT_EQ(r.position, (long)c.at) << c.at;  // the header is read next
    }
}

TEST(CopyPart, SearchOffLooksAtNothing) {
    std::string input = "abL62CdeGBIXfg";
    Copy c = copy(input, 0, (int64_t)input.size(), 0);
    EXPECT_EQ(c.part, input);
}

TEST(CopyPart, HeaderCutByTheEndOfTheInputIsNotFound) {
    for (const char* end : {"L", "L6", "L62", "GBI"}) {
        std::string input = split_test::filler(20, 6) + end;
        Copy c = copy(input, 0, (int64_t)input.size(), 1);
        EXPECT_EQ(c.result, kSplitOk) << end;
        EXPECT_EQ(c.part, input) << end;
    }
}

TEST(CopyPart, HeaderMayRunIntoTheLookAhead) {
    // The body ends one byte into "L62C"; the three look-ahead bytes hold
    // the rest of it, so it is found at the last body position.
    std::string input = "abcdeL62C";
    Copy c = copy(input, 0, 6, 1);
    EXPECT_EQ(c.result, kSplitOk);
    EXPECT_EQ(c.part, "abcde");
    EXPECT_EQ(c.position, 5);
}

TEST(CopyPart, WriteFailures) {
    const std::string plain = split_test::filler(40000, 7);
    plat_fail_writes_after(1);  // the second chunk's write fails
    Copy c = copy(plain, 0, 40000, 0);
    plat_fail_writes_after(-1);
    EXPECT_EQ(c.result, kSplitWriteError);
    EXPECT_EQ(c.part, plain.substr(0, 32768));

    plat_fail_writes_after(0);  // the bytes before a found header
    c = copy("abcGBIX", 0, 7, 1);
    plat_fail_writes_after(-1);
    EXPECT_EQ(c.result, kSplitWriteError);
}

}  // namespace
