// Little-endian fields over byte vectors, for the sample generator and the
// checks of the pass.  Every access is guarded: a field that does not fit
// in the vector reads as absent instead of reading past it.
#ifndef VEST_DEMO_BYTES_H
#define VEST_DEMO_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

inline bool hasField(const Bytes& b, size_t at, size_t width) { return at <= b.size() && width <= b.size() - at; }

inline uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t readLe16(const uint8_t* p) { return uint16_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8)); }

inline void putLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void putLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void appendLe32(Bytes& b, uint32_t v) {
    b.resize(b.size() + 4);
    putLe32(&b[b.size() - 4], v);
}
inline void appendLe16(Bytes& b, uint16_t v) {
    b.resize(b.size() + 2);
    putLe16(&b[b.size() - 2], v);
}

}  // namespace demo

#endif
