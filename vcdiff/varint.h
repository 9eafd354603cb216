// VCDIFF's integers: base 128, most significant digit first, the top bit of
// every byte but the last set.
#ifndef VCDIFF_VARINT_H
#define VCDIFF_VARINT_H

#include <cstddef>
#include <cstdint>
#include <vector>

inline int vcd_varint_size(uint64_t v) {
    int n = 1;
    while (v >= 128) {
        v >>= 7;
        n++;
    }
    return n;
}

inline void vcd_put_varint(std::vector<uint8_t>* out, uint64_t v) {
    uint8_t buf[10];
    int n = 0;
    do {
        buf[n++] = (uint8_t)(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1) out->push_back((uint8_t)(buf[--n] | 0x80));
    out->push_back(buf[0]);
}

// Reads one integer from [*p, end).  @return false when the bytes end first
// or the value does not fit in 64 bits.
inline bool vcd_get_varint(const uint8_t** p, const uint8_t* end, uint64_t* v) {
    uint64_t r = 0;
    for (const uint8_t* q = *p; q < end; q++) {
        if (r >> 57) return false;
        r = (r << 7) | (*q & 0x7F);
        if ((*q & 0x80) == 0) {
            *p = q + 1;
            *v = r;
            return true;
        }
    }
    return false;
}

#endif
