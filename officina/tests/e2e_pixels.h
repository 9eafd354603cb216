// What a texel of the game's 16-bit formats looks like, and where a texel
// lies in a twiddled texture: the end-to-end tests' own reading of a
// texture, apart from the workbench's.
#ifndef OFFICINA_E2E_PIXELS_H
#define OFFICINA_E2E_PIXELS_H

#include <cstdint>

// The RGBA (red in the top byte) of a 16-bit texel: 0x00 ARGB1555,
// 0x01 RGB565, otherwise ARGB4444.
inline uint32_t expand16(int pixfmt, uint32_t v) {
    auto x5 = [](uint32_t c) { return c << 3 | c >> 2; };
    uint32_t r, g, b, a = 255;
    if (pixfmt == 0x00) {
        a = v & 0x8000 ? 255 : 0, r = x5(v >> 10 & 31), g = x5(v >> 5 & 31), b = x5(v & 31);
    } else if (pixfmt == 0x01) {
        r = x5(v >> 11), g = (v >> 5 & 63) << 2 | (v >> 5 & 63) >> 4, b = x5(v & 31);
    } else {
        a = (v >> 12) * 17, r = (v >> 8 & 15) * 17, g = (v >> 4 & 15) * 17, b = (v & 15) * 17;
    }
    return r << 24 | g << 16 | b << 8 | a;
}

// Data position of texel (x, y) in a twiddled square texture.
inline uint32_t twiddle(uint32_t x, uint32_t y) {
    uint32_t t = 0;
    for (int b = 0; b < 16; b++) t |= ((y >> b) & 1u) << (2 * b) | ((x >> b) & 1u) << (2 * b + 1);
    return t;
}

#endif
