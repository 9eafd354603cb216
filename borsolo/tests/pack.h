// Builds PVMH packs for the tests.
#ifndef BORSOLO_TESTS_PACK_H
#define BORSOLO_TESTS_PACK_H

#include <string>
#include <vector>

#include "files.h"

namespace borsolo_test {

constexpr size_t kSlot = 6176, kTexture = 6160;

// Texture i of a test pack: 6160 bytes of 'A' + i.
inline std::string texture_bytes(size_t i) { return std::string(kTexture, (char)('A' + i)); }

// "PVMH", H, two unread bytes, the count (names.size() unless given), one
// 38-byte entry per name (the name NUL-padded to 28 bytes, then 10 bytes of
// 0x99 that are never read), then `slots` full slots at 8 + H: texture i
// followed by 16 bytes of 0xEE that must never be extracted.
inline std::string make_pack(const std::vector<std::string>& names, size_t slots, long long count = -1) {
    std::string p = vt::bytes({'P', 'V', 'M', 'H', 0, 0, 0, 0, 0x77, 0x77, 0, 0, 0, 0});
    for (const std::string& n : names) {
        std::string entry = n.substr(0, 28);
        entry.resize(28, '\0');
        p += entry + std::string(10, '\x99');
    }
    vt::put_le32(p, 4, (uint32_t)(p.size() - 8));
    vt::put_le32(p, 10, (uint32_t)(count < 0 ? (long long)names.size() : count));
    for (size_t i = 0; i < slots; i++) p += texture_bytes(i) + std::string(16, '\xEE');
    return p;
}

}  // namespace borsolo_test

#endif
