// Builds texture files for the tests: the 32-byte header, then the data.
#ifndef TEXELIO_TESTS_TEXTURE_H
#define TEXELIO_TESTS_TEXTURE_H

#include <string>

#include "files.h"

namespace texelio_test {

// "GBIX", 12 bytes of the GBIX block, "PVRT", the length field, four format
// bytes, width and height (both little-endian), then data.
inline std::string texture(int width, int height, const std::string& data) {
    std::string h = vt::bytes({'G', 'B', 'I', 'X', 8, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0,
                               'P', 'V', 'R', 'T', 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0});
    vt::put_le32(h, 20, (uint32_t)(8 + data.size()));
    vt::put_le16(h, 28, (uint16_t)width);
    vt::put_le16(h, 30, (uint16_t)height);
    return h + data;
}

// n bytes counting 0, 1, 2, ... (mod 256), so every texel is told apart.
inline std::string counting(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)(i * 7 + 3);
    return s;
}

}  // namespace texelio_test

#endif
