// Resource bytes for the splitter's tests.
#ifndef FENDOLA_TESTS_SPLIT_BYTES_H
#define FENDOLA_TESTS_SPLIT_BYTES_H

#include <cstdint>
#include <string>

#include "files.h"

namespace split_test {

// "L62C", chunk_length, then the body.
inline std::string l62c(const std::string& body, uint32_t declared) {
    std::string s = "L62C";
    vt::put_le32(s, 4, declared);
    return s + body;
}
inline std::string l62c(const std::string& body) { return l62c(body, (uint32_t)body.size()); }

// "GBIX", twelve bytes of GBIX block, "PVRT", pvrt_length, then the body.
inline std::string gbix(const std::string& body, uint32_t declared) {
    std::string s = "GBIX" + std::string(12, '\x11') + "PVRT";
    vt::put_le32(s, 20, declared);
    return s + body;
}
inline std::string gbix(const std::string& body) { return gbix(body, (uint32_t)body.size()); }

// Bytes that hold no tag anywhere (no 'L' and no 'G').
inline std::string filler(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)('a' + (i * 7 + seed) % 11);
    return s;
}

}  // namespace split_test

#endif
