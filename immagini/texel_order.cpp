#include "texel_order.h"

namespace {

// The low 16 bits of v at the even places of the result.
uint32_t spread(uint32_t v) {
    v &= 0xFFFF;
    v = (v | v << 8) & 0x00FF00FF;
    v = (v | v << 4) & 0x0F0F0F0F;
    v = (v | v << 2) & 0x33333333;
    return (v | v << 1) & 0x55555555;
}

}  // namespace

size_t twiddle(uint32_t x, uint32_t y) { return (size_t)(spread(y) | spread(x) << 1); }

size_t texel_position(TexelOrder order, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    switch (order) {
        case TexelOrder::Linear: return (size_t)y * w + x;
        case TexelOrder::Twiddled: return twiddle(x, y);
        case TexelOrder::TwiddledRect: {
            // A rectangle is a row (or column) of squares of its shorter side.
            uint32_t m = w < h ? w : h;
            size_t square = (size_t)(x / m) + y / m;
            return square * m * m + twiddle(x % m, y % m);
        }
    }
    return 0;
}

std::vector<uint32_t> read_codes(const uint8_t* p, int bits, TexelOrder order, uint32_t w, uint32_t h) {
    std::vector<uint32_t> codes((size_t)w * h);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            size_t t = texel_position(order, w, h, x, y);
            uint32_t c;
            if (bits == 16) c = (uint32_t)p[2 * t] | (uint32_t)p[2 * t + 1] << 8;
            else if (bits == 8) c = p[t];
            else c = p[t / 2] >> (4 * (t % 2)) & 15;  // the first texel in the low nibble
            codes[(size_t)y * w + x] = c;
        }
    return codes;
}

void write_codes(uint8_t* p, int bits, TexelOrder order, uint32_t w, uint32_t h, const std::vector<uint32_t>& codes) {
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            size_t t = texel_position(order, w, h, x, y);
            uint32_t c = codes[(size_t)y * w + x];
            if (bits == 16) {
                p[2 * t] = (uint8_t)c;
                p[2 * t + 1] = (uint8_t)(c >> 8);
            } else if (bits == 8) {
                p[t] = (uint8_t)c;
            } else {
                int shift = 4 * (int)(t % 2);
                p[t / 2] = (uint8_t)((p[t / 2] & ~(15 << shift)) | (c & 15) << shift);
            }
        }
}
