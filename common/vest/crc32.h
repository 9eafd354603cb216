// CRC-32 as zip, PNG and the patch tools show it (reflected polynomial
// EDB88320), taken piece by piece: crc = crc32_update(crc, p, n) from 0.
#ifndef VEST_COMMON_CRC32_H
#define VEST_COMMON_CRC32_H

#include <cstddef>
#include <cstdint>

namespace vest_crc32_detail {
struct Table {
    uint32_t t[8][256];
    Table() {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (int s = 1; s < 8; s++)
            for (uint32_t i = 0; i < 256; i++) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
inline const Table& table() {
    static const Table kTable;
    return kTable;
}
}  // namespace vest_crc32_detail

inline uint32_t crc32_update(uint32_t crc, const void* data, size_t n) {
    const uint32_t(*t)[256] = vest_crc32_detail::table().t;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t c = ~crc;
    // Eight bytes a step through the sliced tables.
    while (n >= 8) {
        uint32_t lo = c ^ ((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
        uint32_t hi = (uint32_t)p[4] | ((uint32_t)p[5] << 8) | ((uint32_t)p[6] << 16) | ((uint32_t)p[7] << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

#endif
