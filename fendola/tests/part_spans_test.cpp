// The spans of a split in memory, and their agreement with the part files
// the splitter writes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "byte_source.h"
#include "files.h"
#include "part_spans.h"
#include "platform.h"
#include "result.h"
#include "split.h"
#include "split_bytes.h"

namespace {

using split_test::filler;
using split_test::gbix;
using split_test::l62c;

struct Spans {
    int result;
    std::vector<std::pair<uint64_t, uint64_t>> spans;
};

Spans spans_of(const std::string& data, int search) {
    std::vector<PartSpan> out;
    Spans s;
    s.result = fendola_part_spans(reinterpret_cast<const unsigned char*>(data.data()), data.size(), search, &out);
    for (const PartSpan& p : out) s.spans.push_back({p.offset, p.size});
    return s;
}

using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

TEST(PartSpans, ResourcesAndTheirFailures) {
    const std::string junk = filler(9, 1);
    struct Case {
        const char* what;
        std::string data;
        int search;
        int result;
        Pairs spans;
    } cases[] = {
        {"empty", "", 1, kSplitOk, {}},
        {"three bytes", "L62", 1, kSplitOk, {}},
        {"bodies around a chunk", l62c(filler(32767, 1)) + l62c(filler(32768, 2)) + gbix(filler(32769, 3)) + "xy",
         0, kSplitOk, {{0, 32775}, {32775, 32776}, {65551, 32793}}},
        {"negative length", l62c("", 0x80000000u) + l62c("a"), 0, kSplitOk, {{0, 8}, {8, 9}}},
        {"longer than the data", l62c(filler(70000, 4), 80000), 0, kSplitReadError, {{0, 8 + 65536}}},
        {"shorter than one chunk", l62c("ok") + gbix("abc", 10), 0, kSplitReadError, {{0, 10}, {10, 24}}},
        {"header cut short", l62c("ok") + "GBIX" + filler(10, 5), 0, kSplitReadError, {{0, 10}, {10, 0}}},
        {"unrecognised to the end", junk + l62c("z"), 0, kSplitOk, {{0, 18}}},
        {"search ends it at a header", junk + l62c("z") + "tail", 1, kSplitOk, {{0, 9}, {9, 9}, {18, 4}}},
        {"search skips bytes 1 to 3", "abL62C" + filler(3, 6), 1, kSplitOk, {{0, 9}}},
        {"search from byte 4", "abcdGBIX", 1, kSplitReadError, {{0, 4}, {4, 0}}},
        {"header cut by the end", junk + "GBI", 1, kSplitOk, {{0, 12}}},
        {"no search inside a resource", l62c("ab" + l62c("in")), 1, kSplitOk, {{0, 20}}},
    };
    for (const Case& c : cases) {
        Spans s = spans_of(c.data, c.search);
        EXPECT_EQ(s.result, c.result) << c.what;
        EXPECT_EQ(s.spans, c.spans) << c.what;
    }
}

TEST(PartSpans, SearchSeesHeadersAcrossEveryWindowEdge) {
    // The body of an unrecognised part starts at byte 4; windows of the
    // input overlap by three bytes, so a header is whole in one of them
    // wherever it begins.
    for (size_t back = 0; back <= 5; back++) {
        const size_t at = 4 + kWindowSize - back;
        for (const char* tag : {"L62C", "GBIX"}) {
            const std::string data = filler(at, 7) + (tag[0] == 'L' ? l62c("r") : gbix("r"));
            Spans s = spans_of(data, 1);
            ASSERT_EQ(s.result, kSplitOk) << at;
            EXPECT_EQ(s.spans, (Pairs{{0, at}, {at, data.size() - at}})) << at << tag;
        }
    }
}

// Splits data with the program's worker into d and returns the parts.
std::vector<std::string> split_into(const vt::ScratchDir& d, const std::string& sub, const std::string& data,
                                    int search, int* result) {
    vt::write_file(d.path("in"), data);
    plat_mkdir(d.path(sub).c_str());
    FILE* f = fopen(d.path("in").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    *result = VEST_splitta(f, nullptr, d.path(sub).c_str(),
                           search ? SplitSearch::kSearchUnknown : SplitSearch::kHeadersOnly, nullptr);
    fclose(f);
    std::vector<std::string> parts;
    for (int k = 1;; k++) {
        char name[32];
        snprintf(name, sizeof name, "/part.%.3d", k);
        if (!vt::file_exists(d.path(sub + name))) return parts;
        parts.push_back(vt::read_file(d.path(sub + name)));
    }
}

// Inputs of every kind of part and failure, large enough to cross windows.
std::vector<std::string> mixed_inputs() {
    const std::string big = filler(kWindowSize + 1000, 8);
    return {
        l62c(big) + filler(700000, 9) + gbix("tex") + "L6",
        filler(100, 1) + l62c("a") + big + "GBIX" + filler(30, 2) + l62c("x"),
        gbix(big, 3 * kWindowSize),
        l62c("hdr") + "L62C" + filler(2, 3),
        "abcdL62C" + filler(12, 4),
    };
}

TEST(PartSpans, AgreeWithThePartFilesTheSplitterWrites) {
    for (const std::string& data : mixed_inputs()) {
        for (int search : {0, 1}) {
            vt::ScratchDir d;
            int written = 0;
            std::vector<std::string> parts = split_into(d, "out", data, search, &written);
            Spans s = spans_of(data, search);
            EXPECT_EQ(s.result, written) << search;
            ASSERT_EQ(s.spans.size(), parts.size()) << search;
            for (size_t i = 0; i < parts.size(); i++)
                EXPECT_EQ(data.substr(s.spans[i].first, s.spans[i].second), parts[i]) << i << " " << search;
        }
    }
}

TEST(PartSpans, TwoSplitsOnTwoThreadsWriteWhatOneAfterTheOtherWrites) {
    const std::vector<std::string> inputs = mixed_inputs();
    vt::ScratchDir one, two;
    int r1 = 0, r2 = 0;
    std::vector<std::string> p1, p2;
    std::thread a([&] { p1 = split_into(one, "a", inputs[0], 1, &r1); });
    std::thread b([&] { p2 = split_into(two, "b", inputs[1], 1, &r2); });
    a.join();
    b.join();
    vt::ScratchDir again;
    int s1 = 0, s2 = 0;
    EXPECT_EQ(p1, split_into(again, "a", inputs[0], 1, &s1));
    EXPECT_EQ(p2, split_into(again, "b", inputs[1], 1, &s2));
    EXPECT_EQ(r1, s1);
    EXPECT_EQ(r2, s2);
    EXPECT_EQ(p1.size(), 3u);
    EXPECT_EQ(p2.size(), 4u);
    EXPECT_EQ(r2, kSplitReadError);  // its GBIX header declares more than there is
}

}  // namespace
