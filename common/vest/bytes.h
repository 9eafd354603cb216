// Integers over the bytes of a file: each byte widened before it is shifted,
// never a cast onto the bytes.  The game's formats are little-endian but for
// one big-endian length, and some of their words are printed as signed.
#ifndef VEST_COMMON_BYTES_H
#define VEST_COMMON_BYTES_H

#include <cstdint>

inline uint32_t read_le16(const unsigned char* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
inline uint32_t read_le32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline uint32_t read_be32(const unsigned char* p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}
inline void write_le16(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}
inline void write_le32(unsigned char* p, uint32_t v) {
    write_le16(p, v & 0xFFFF);
    write_le16(p + 2, v >> 16);
}
inline void write_be32(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)((v >> 16) & 0xFF);
    p[2] = (unsigned char)((v >> 8) & 0xFF);
    p[3] = (unsigned char)(v & 0xFF);
}

// Two's-complement reading of a 32-bit word, without relying on how the
// compiler converts an out-of-range value.
inline int32_t to_signed32(uint32_t v) {
    return v <= (uint32_t)INT32_MAX ? (int32_t)v : (int32_t)(v - 0x80000000u) + INT32_MIN;
}

#endif
