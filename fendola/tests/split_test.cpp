#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "platform.h"
#include "report_capture.h"
#include "result.h"
#include "split.h"
#include "split_bytes.h"

namespace {

using split_test::filler;
using split_test::gbix;
using split_test::l62c;
using Parts = std::vector<std::string>;

struct Split {
    int result;
    std::string report;
    Parts parts;  // contents of part.001, part.002, ... as far as they go
    std::vector<std::string> files;
};

Split split(const vt::ScratchDir& d, const std::string& input, int search) {
    vt::write_file(d.path("in"), input);
    vt::ReportCollector report;
    FILE* f = fopen(d.path("in").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    Split s;
    s.result = VEST_splitta(f, d.path("in").c_str(), d.dir().c_str(),
                            search ? SplitSearch::kSearchUnknown : SplitSearch::kHeadersOnly, report.report());
    fclose(f);
    s.report = report.text();
    for (int k = 1;; k++) {
        char name[32];
        snprintf(name, sizeof name, "part.%.3d", k);
        if (!vt::file_exists(d.path(name))) break;
        s.parts.push_back(vt::read_file(d.path(name)));
    }
    for (const std::string& n : d.list())
        if (n != "in") s.files.push_back(n);
    return s;
}

Split split(const std::string& input, int search) {
    vt::ScratchDir d;
    return split(d, input, search);
}

TEST(SplitFile, ResourcesByTheirHeaders) {
    const std::string a = l62c(filler(40000, 1)), b = gbix(filler(9, 2)), c = l62c("");
    for (int search : {0, 1}) {
        Split s = split(a + b + c + "xy", search);  // two stray bytes at the end
        EXPECT_EQ(s.result, kSplitOk);
        EXPECT_EQ(s.parts, (Parts{a, b, c}));
        EXPECT_EQ(s.files, (std::vector<std::string>{"part.001", "part.002", "part.003"}));
        EXPECT_EQ(s.report, "");
    }
}

TEST(SplitFile, ShortInputsWriteNoPart) {
    for (const char* input : {"", "L", "L6", "L62"}) {
        Split s = split(input, 1);
        EXPECT_EQ(s.result, kSplitOk) << input;
        EXPECT_EQ(s.files, std::vector<std::string>{}) << input;
    }
}

TEST(SplitFile, EmptyBodies) {
    Split s = split(l62c("", 0) + gbix("", 0), 0);
    ASSERT_EQ(s.parts.size(), 2u);
    EXPECT_EQ(s.parts[0].size(), 8u);
    EXPECT_EQ(s.parts[1].size(), 24u);
}

TEST(SplitFile, LengthOfTwoToTheThirtyOneCopiesNoBody) {
    // the header alone becomes the part; splitting goes on right after it
    const std::string first = l62c("", 0x80000000u), second = gbix("", 0xFFFFFFFFu), third = l62c("abc");
    Split s = split(first + second + third, 0);
    EXPECT_EQ(s.result, kSplitOk);
    EXPECT_EQ(s.parts, (Parts{first, second, third}));
}

TEST(SplitFile, UnrecognisedDataRunsToTheEndWithoutSearch) {
    const std::string data = filler(10, 3) + l62c("abc") + filler(40000, 4);
    Split s = split(data, 0);
    EXPECT_EQ(s.result, kSplitOk);
    EXPECT_EQ(s.parts, Parts{data});
    EXPECT_EQ(s.report, "part.001 TIPO SCONOSCIUTO\n");
}

TEST(SplitFile, SearchEndsUnrecognisedDataAtTheNextHeader) {
    const std::string junk = filler(10, 5), res = l62c("xyz"), tail = filler(5, 6);
    Split s = split(junk + res + tail, 1);
    EXPECT_EQ(s.result, kSplitOk);
    EXPECT_EQ(s.parts, (Parts{junk, res, tail}));
    EXPECT_EQ(s.report, "part.001 TIPO SCONOSCIUTO\npart.003 TIPO SCONOSCIUTO\n");
}

TEST(SplitFile, SearchBeginsAtTheFifthByteOfAPart) {
    // A tag at byte 1, 2 or 3 overlaps the four bytes that made the part
    // unrecognised and is not seen.
    for (size_t at : {1u, 2u, 3u}) {
        const std::string data = filler(at, 7) + l62c("q") + filler(3, 8);
        Split s = split(data, 1);
        EXPECT_EQ(s.parts, Parts{data}) << at;
    }
    const std::string data = "abcd" + l62c("q");
    Split s = split(data, 1);
    EXPECT_EQ(s.parts, (Parts{"abcd", l62c("q")}));
}

TEST(SplitFile, SearchFindsHeadersAcrossChunkEdges) {
    // body bytes start at part byte 4; the first chunk covers part bytes
    // 4..32771, so a header at 32769..32771 straddles two chunks
    for (size_t at : {32769u, 32770u, 32771u, 32772u}) {
        const std::string junk = filler(at, 9), res = gbix("t");
        Split s = split(junk + res, 1);
        EXPECT_EQ(s.parts, (Parts{junk, res})) << at;
    }
}

TEST(SplitFile, SearchNeverLooksInsideAResource) {
    const std::string res = l62c("ab" + gbix("inner") + "cd");
    Split s = split(res, 1);
    EXPECT_EQ(s.parts, Parts{res});
}

TEST(SplitFile, SearchKeepsAHeaderCutByTheEnd) {
    for (const char* end : {"L6", "L62", "GB", "GBI"}) {
        const std::string data = filler(9, 1) + end;
        Split s = split(data, 1);
        EXPECT_EQ(s.parts, Parts{data}) << end;
    }
}

TEST(SplitFile, ResourceLongerThanTheInput) {
    const std::string body = filler(40000, 2);
    Split s = split(l62c(body, 50000), 0);
    EXPECT_EQ(s.result, kSplitReadError);
    EXPECT_EQ(s.report, "Errore di lettura nell'archivio");
    // the header and the whole chunk before the short one stay
    EXPECT_EQ(s.parts, Parts{l62c(body, 50000).substr(0, 8 + 32768)});
}

TEST(SplitFile, HeaderCutShort) {
    const std::string first = l62c("ok");
    for (const std::string& cut : {std::string("L62C\x01"), std::string("GBIX") + filler(19, 3)}) {
        Split s = split(first + cut, 0);
        EXPECT_EQ(s.result, kSplitReadError);
        EXPECT_EQ(s.report, "Errore di lettura nell'archivio");
        EXPECT_EQ(s.parts, (Parts{first, ""}));  // part.002 was created, nothing written
    }
}

TEST(SplitFile, ThousandthPartKeepsItsFourDigits) {
    std::string input;
    for (int i = 0; i < 1000; i++) input += l62c("");
    vt::ScratchDir d;
    Split s = split(d, input, 0);
    EXPECT_EQ(s.result, kSplitOk);
    EXPECT_EQ(s.parts.size(), 1000u);
    EXPECT_TRUE(vt::file_exists(d.path("part.999")));
    EXPECT_TRUE(vt::file_exists(d.path("part.1000")));
}

TEST(SplitFile, ExistingPartsAreOverwritten) {
    vt::ScratchDir d;
    vt::write_file(d.path("part.001"), std::string(100, 'o'));
    Split s = split(d, l62c("n"), 0);
    EXPECT_EQ(s.parts, Parts{l62c("n")});
}

TEST(SplitFile, PartThatCannotBeCreated) {
    vt::ScratchDir d;
    ASSERT_EQ(plat_mkdir(d.path("part.002").c_str()), 0);
    Split s = split(d, l62c("a") + l62c("b"), 0);
    EXPECT_EQ(s.result, kSplitCreateError);
    EXPECT_EQ(s.report, "Impossibile creare il file part.002");
    EXPECT_EQ(s.files, (std::vector<std::string>{"part.001", "part.002"}));
    EXPECT_EQ(s.parts[0], l62c("a"));
}

TEST(SplitFile, PartThatCannotBeWritten) {
    // Input: an L62C resource with body "ab", then six unrecognised bytes.
    // Writes: part 1 header, part 1 body, part 2 first four bytes.  A failure
    // keeps what was written before it and borrows the read message.
    const std::string input = l62c("ab") + filler(6, 1);
    struct Case {
        long writes;
        Parts parts;
        std::string report;
    } cases[] = {
        {0, {""}, "Impossibile leggere il file part.001 dall'archivio"},
        {1, {input.substr(0, 8)}, "Impossibile leggere il file part.001 dall'archivio"},
        {2, {l62c("ab"), ""}, "part.002 TIPO SCONOSCIUTO\nImpossibile leggere il file part.002 dall'archivio"},
    };
    for (const Case& c : cases) {
        vt::ScratchDir d;
        plat_fail_writes_after(c.writes);
        Split s = split(d, input, 1);
        plat_fail_writes_after(-1);
        EXPECT_EQ(s.result, kSplitWriteError) << c.writes;
        EXPECT_EQ(s.parts, c.parts) << c.writes;
        EXPECT_EQ(s.report, c.report) << c.writes;
    }
}

TEST(SplitFile, InputThatCannotBeRead) {
    vt::ScratchDir d;
    ASSERT_EQ(plat_mkdir(d.path("adir").c_str()), 0);
    FILE* f = fopen(d.path("adir").c_str(), "rb");
    if (f == nullptr) GTEST_SKIP() << "directories cannot be opened as streams here";
    vt::ReportCollector report;
    int r = VEST_splitta(f, nullptr, d.dir().c_str(), SplitSearch::kSearchUnknown, report.report());
    fclose(f);
    EXPECT_EQ(r, kSplitReadError);  // never a success with nothing split
    EXPECT_EQ(report.text(), "Errore di lettura nell'archivio");
}

}  // namespace
