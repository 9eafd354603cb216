// Little-endian fields over bytes, each byte widened before it is shifted.
#ifndef SCRIBANT_BYTES_LE_H
#define SCRIBANT_BYTES_LE_H

#include <cstdint>

inline uint32_t readLe16(const unsigned char* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
inline uint32_t readLe32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline void writeLe16(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}
inline void writeLe32(unsigned char* p, uint32_t v) {
    writeLe16(p, v & 0xFFFF);
    writeLe16(p + 2, v >> 16);
}

#endif
