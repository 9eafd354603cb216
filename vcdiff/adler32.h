// Adler-32, which some encoders store per window (Win_Indicator bit 4).
#ifndef VCDIFF_ADLER32_H
#define VCDIFF_ADLER32_H

#include <cstddef>
#include <cstdint>

inline uint32_t vcd_adler32(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        // 5552 bytes is the most that cannot overflow before the modulo.
        size_t k = n < 5552 ? n : 5552;
        n -= k;
        while (k-- > 0) {
            a += *p++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

#endif
