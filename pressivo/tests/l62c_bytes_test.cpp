#include "l62c_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "l62c_test_util.h"
#include "result.h"

namespace {

using vt::bytes;

const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
std::string str(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

std::vector<std::string> sources() {
    std::vector<std::string> s = {"a", "aaaaaaaaaa", "abcdabefab", std::string(70000, '\0')};
    for (size_t n : {1, 7, 8, 9, 63, 64, 65, 1000, 32727, 32728, 100000}) s.push_back(pt::random_bytes(n, (unsigned)n));
    s.push_back(pt::text_like(200000, 5));
    s.push_back(pt::runs(150000, 6));
    s.push_back(pt::periodic(90000, 64, 7));
    return s;
}

// The in-memory compressor writes what the file worker writes.
TEST(L62cBytes, CompressGivesTheFileWorkersBytes) {
    for (const std::string& src : sources()) {
        std::vector<unsigned char> out;
        ASSERT_EQ(l62c_compress_bytes(u(src), src.size(), &out), kOk) << src.size();
        const pt::Run file = pt::compress(src);
        ASSERT_EQ(file.result, kOk);
        ASSERT_TRUE(str(out) == file.out) << src.size();

        std::vector<unsigned char> back;
        ASSERT_EQ(l62c_expand_bytes(out.data(), out.size(), &back), kOk);
        ASSERT_TRUE(str(back) == src) << src.size();
    }
}

// Damaged files too: the in-memory expander writes what the file worker
// writes, and refuses what it refuses.
TEST(L62cBytes, ExpandGivesTheFileWorkersBytes) {
    const std::string ten_a = pt::compress(std::string(10, 'a')).out;
    const std::string text = pt::compress(pt::text_like(50000, 9)).out;
    const std::string files[] = {
        ten_a,
        ten_a + std::string(8, '\x55'),            // longer than declared
        text.substr(0, text.size() - 13),          // cut inside a group
        text.substr(0, 16 + 9 * 1000),             // cut after a group
        pt::l62c_file(3, bytes({0x02, 0x61, 0x03})),  // last match runs past the length
        pt::header(20, 16, 0) + bytes({0x00, 0x61}),  // nothing to expand
        pt::header(17, 99, 8) + bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}),  // header warning
        "L62C",                                      // short header
        "l62c" + ten_a.substr(4),                    // not L62C
        "",
    };
    for (const std::string& f : files) {
        const pt::Run file = pt::expand(f);
        std::vector<unsigned char> out{'x'};
        EXPECT_EQ(l62c_expand_bytes(u(f), f.size(), &out), file.result) << f.size();
        EXPECT_TRUE(str(out) == file.out) << f.size();
    }
}

TEST(L62cBytes, RefusalsLeaveNoOutput) {
    std::vector<unsigned char> out{'x'};
    EXPECT_EQ(l62c_compress_bytes(nullptr, 0, &out), kReadFailed);
    EXPECT_TRUE(out.empty());
}

// Two threads at once get what one call after another gets.
TEST(L62cBytes, ThreadsDoNotInterfere) {
    const std::string a = pt::text_like(300000, 21), b = pt::random_bytes(300000, 22);
    std::vector<unsigned char> ca, cb, ea, eb;
    std::thread ta([&] {
        l62c_compress_bytes(u(a), a.size(), &ca);
        l62c_expand_bytes(ca.data(), ca.size(), &ea);
    });
    std::thread tb([&] {
        l62c_compress_bytes(u(b), b.size(), &cb);
        l62c_expand_bytes(cb.data(), cb.size(), &eb);
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(str(ca) == pt::compress(a).out);
    EXPECT_TRUE(str(cb) == pt::compress(b).out);
    EXPECT_TRUE(str(ea) == a);
    EXPECT_TRUE(str(eb) == b);
}

}  // namespace
