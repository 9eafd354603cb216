#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l62c_test_util.h"
#include "match.h"
#include "search_paths.h"

namespace {

const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The plain scan the compressor's search must agree with: every candidate
// from the nearest to the window start, counting up to five bytes, a
// strictly longer count replacing the best, stopping at a count of five.
int plain_scan(const unsigned char* block, size_t pos, size_t window_start, size_t end) {
    size_t best_len = 1, best_dist = 0;
    for (size_t c = pos; c-- > window_start;) {
        size_t count = 0;
        if (block[c] == block[pos]) {
            count = 1;
            for (size_t k = 1; k <= 4; k++) {
                if (pos + k >= end || block[c + k] != block[pos + k]) break;
                count++;
            }
        }
        if (count > best_len) {
            best_len = count;
            best_dist = pos - c;
        }
        if (count == 5) break;
    }
    if (best_len == 1) return -1;
    return (int)(((best_dist - 1) << 2) | (best_len - 2));
}

int search(const std::string& s, size_t pos, size_t window_start, size_t end) {
    return VEST_cercaMatch(u(s) + pos, u(s) + window_start, u(s) + end);
}

std::vector<const SearchPath*> paths() {
    const SearchPath* p[8];
    return std::vector<const SearchPath*>(p, p + runnable_search_paths(p, 8));
}

// Every position of the data, with the compressor's window and also with
// the data end moved close behind the position, for the scan the
// compressor calls and for every search path the processor runs.
void expect_same_as_plain_scan(const std::string& data, const char* what) {
    const size_t n = data.size();
    const std::vector<const SearchPath*> all = paths();
    for (size_t pos = 0; pos < n; pos++) {
        const size_t ws = pos > 64 ? pos - 64 : 0;
        const int expect = plain_scan(u(data), pos, ws, n);
        ASSERT_EQ(search(data, pos, ws, n), expect) << what << " at " << pos;
        for (const SearchPath* p : all) ASSERT_EQ(p->search(u(data), pos, n), expect) << p->name << " " << what << " at " << pos;
        for (size_t end = pos + 1; end <= n && end <= pos + 6; end++) {
            const int short_end = plain_scan(u(data), pos, ws, end);
            ASSERT_EQ(search(data, pos, ws, end), short_end) << what << " at " << pos << " end " << end;
            for (const SearchPath* p : all)
                ASSERT_EQ(p->search(u(data), pos, end), short_end) << p->name << " " << what << " at " << pos << " end " << end;
        }
    }
}

// Bytes 0x10.. with no repeat, so the only matches are the ones planted.
std::string distinct(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s.push_back((char)(0x10 + i));
    return s;
}

TEST(MatchSearch, AgreesWithThePlainScanOnVariedData) {
    expect_same_as_plain_scan(pt::random_bytes(20000, 1), "random");
    // few byte values: many short matches of every length
    std::string small_alphabet = pt::random_bytes(20000, 2);
    for (char& c : small_alphabet) c = (char)('a' + (unsigned char)c % 3);
    expect_same_as_plain_scan(small_alphabet, "three letters");
    expect_same_as_plain_scan(pt::text_like(20000, 3), "text");
    expect_same_as_plain_scan(pt::runs(20000, 4), "runs");
    for (size_t period : {1, 2, 3, 7, 31, 63, 64, 65, 66, 100})
        expect_same_as_plain_scan(pt::periodic(3000, period, (unsigned)period), ("period " + std::to_string(period)).c_str());
    // short data: every position is near an end
    for (size_t n = 1; n <= 70; n++) {
        std::string s = pt::random_bytes(n, (unsigned)n);
        for (char& c : s) c = (char)('a' + (unsigned char)c % 2);
        expect_same_as_plain_scan(s, ("short " + std::to_string(n)).c_str());
    }
}

// The greedy coder over the plain scan, group by group as the format lays
// them out (the last group without its padding).
std::string plain_groups(const std::string& data) {
    std::string out;
    size_t pos = 0;
    const size_t n = data.size();
    while (pos < n) {
        std::string group(1, '\0');
        for (int k = 0; k < 8 && pos < n; k++) {
            const int m = plain_scan(u(data), pos, pos > 64 ? pos - 64 : 0, n);
            if (m < 0) {
                group += data[pos++];
            } else {
                group[0] = (char)(group[0] | (1 << k));
                group += (char)m;
                pos += (m & 3) + 2;
            }
        }
        out += group;
    }
    return out;
}

// Whole sources coded by every path, a few groups per call so that calls
// meet at every kind of position: the plain scan's groups byte for byte.
TEST(SearchPaths, CodeWholeSourcesAsThePlainScan) {
    const std::string sources[] = {pt::random_bytes(50000, 31), pt::text_like(80000, 32), pt::runs(60000, 33),
                                   pt::periodic(40000, 64, 34), pt::periodic(40000, 3, 35), std::string(5000, 'z'),
                                   "abcab", "q"};
    for (const std::string& src : sources) {
        const std::string expect = plain_groups(src);
        for (const SearchPath* p : paths()) {
            for (size_t per_call : {(size_t)1, (size_t)7, (size_t)1000000}) {
                std::string out(9 * (src.size() / 8 + 1), '\0');
                size_t pos = 0, at = 0, last_items = 0;
                while (pos < src.size())
                    at += p->code(u(src), src.size(), &pos, reinterpret_cast<unsigned char*>(&out[at]), per_call, &last_items);
                out.resize(at);
                ASSERT_EQ(pos, src.size()) << p->name;
                ASSERT_TRUE(out == expect) << p->name << " on " << src.size() << " bytes, " << per_call << " per call";
                EXPECT_EQ(last_items, (expect.size() % 9 == 0 ? 9 : expect.size() % 9) - 1) << p->name;
            }
        }
    }
}

// The vector paths are part of every x86-64 build, so a build that lost
// them shows here rather than as a slow compressor.
TEST(SearchPaths, VectorPathsAreBuiltIn) {
#if PRESSIVO_X86_PATHS
    const std::vector<const SearchPath*> all = paths();
    ASSERT_GE(all.size(), 2u);
    EXPECT_STREQ(all[1]->name, "SSE2");
    EXPECT_EQ(&fastest_search_path(), all.back());
#else
    GTEST_SKIP() << "no vector path for this processor";
#endif
}

TEST(MatchSearch, WorkedCases) {
    struct Case {
        const char* what;
        std::string data;
        size_t pos;
        int expect;
    } cases[] = {
        // 'a' 'b' stand 4 and 8 bytes back: the nearer wins (D=4, L=2)
        {"nearest of equals", "abcdabefab", 8, 0x0C},
        // "ab" 3 back matches two bytes, "abcd" 7 back four: longer wins (D=7, L=4)
        {"longer beats nearer", "abcdabZabcd", 7, 0x1A},
        // the copy overlaps the bytes it produces: D=1, L=5
        {"overlap", "aaaaaaa", 1, 0x03},
        // the data end caps the length at 2
        {"data end", "abcab", 3, 0x08},
        {"last byte", "aa", 1, -1},
        {"nothing", "abcdefgh", 7, -1},
        {"one byte only", "abcda", 4, -1},
        // exactly at the window's far edge: D=64, L=2
        {"distance 64", "xy" + distinct(62) + "xy", 64, 0xFC},
    };
    for (const Case& c : cases) {
        const size_t ws = c.pos > 64 ? c.pos - 64 : 0;
        EXPECT_EQ(search(c.data, c.pos, ws, c.data.size()), c.expect) << c.what;
    }
}

TEST(MatchSearch, NeverReachesPastSixtyFourBack) {
    std::string s = "xy" + distinct(63) + "xy";  // repeat 65 bytes back
    EXPECT_EQ(search(s, 65, 1, s.size()), -1);
    // even when a caller hands it a wider window
    EXPECT_EQ(search(s, 65, 0, s.size()), -1);
    EXPECT_EQ(search(s, 0, 0, s.size()), -1);  // no candidate before the first byte
}

}  // namespace
