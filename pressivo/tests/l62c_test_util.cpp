#include "l62c_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "compress.h"
#include "platform.h"

namespace pt {

namespace {

FILE* file_holding(const std::string& bytes) {
    FILE* f = tmpfile();
    if (f == nullptr) return nullptr;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

std::string contents(FILE* f) {
    std::string s;
    rewind(f);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
}

template <typename Work>
Run run_worker(const std::string& input, Work work) {
    Run r;
    FILE* src = file_holding(input);
    FILE* dst = tmpfile();
    if (src == nullptr || dst == nullptr) {
        ADD_FAILURE() << "no temporary file";
        if (src) fclose(src);
        if (dst) fclose(dst);
        return r;
    }
    const Report console = con_report();
    testing::internal::CaptureStdout();
    r.result = work(src, dst, &console, &r);
    r.console = testing::internal::GetCapturedStdout();
    r.out = contents(dst);
    fclose(src);
    fclose(dst);
    return r;
}

}  // namespace

Run compress(const std::string& source) {
    return run_worker(source, [](FILE* s, FILE* d, const Report* c, Run*) { return VEST_comprimiL62C(s, d, c); });
}

Run expand(const std::string& l62c) {
    return run_worker(l62c, [](FILE* s, FILE* d, const Report* c, Run* r) { return VEST_estraiL62C(s, d, c, &r->report); });
}

std::string header(uint32_t chunk_length, uint32_t check_length, uint32_t expanded_length) {
    std::string h = "L62C";
    h.resize(16);
    for (int i = 0; i < 4; i++) {
        h[4 + i] = (char)(chunk_length >> (8 * i));
        h[8 + i] = (char)(check_length >> (8 * i));
        h[12 + i] = (char)(expanded_length >> (24 - 8 * i));
    }
    return h;
}

std::string l62c_file(uint32_t expanded_length, const std::string& body) {
    return header((uint32_t)(8 + body.size()), expanded_length + 16, expanded_length) + body;
}

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = (char)(rng() & 0xFF);
    return s;
}

std::string text_like(size_t n, unsigned seed) {
    static const char* const words[] = {"il ",   "drago ", "spada ", "Vestria ", "e ",     "la ",  "porta ",
                                        "del ",  "re, ",   "non ",  "posso!\n", "torre ", "oro ", "<wait/>\n",
                                        "mago ", "di ",    "una ",  "notte. ",  "{0A}",   "ha ",  "detto: "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) s += words[rng() % (sizeof words / sizeof words[0])];
    s.resize(n);
    return s;
}

std::string runs(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) s.append(1 + rng() % 200, (char)"\x00\xFF\x41\x42"[rng() % 4]);
    s.resize(n);
    return s;
}

std::string periodic(size_t n, size_t period, unsigned seed) {
    std::string unit = random_bytes(period, seed);
    std::mt19937 rng(seed + 1);
    std::string s;
    while (s.size() < n) s += unit;
    s.resize(n);
    // a few changed bytes break the period here and there
    for (size_t i = 0; i < n / 97; i++) s[rng() % n] ^= 0x5A;
    return s;
}

}  // namespace pt
