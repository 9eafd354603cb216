#include "pixel_codec.h"

#include <cmath>

namespace {

uint8_t widen(uint32_t v, int bits) {
    switch (bits) {
        case 1: return v ? 255 : 0;
        case 4: return (uint8_t)(v << 4 | v);
        case 5: return (uint8_t)(v << 3 | v >> 2);
        case 6: return (uint8_t)(v << 2 | v >> 4);
        default: return (uint8_t)v;
    }
}

uint32_t narrow(uint8_t v, int bits) {
    uint32_t max = (1u << bits) - 1;
    return ((uint32_t)v * max + 127) / 255;
}

uint8_t clamp(double v) {
    long r = lround(v);
    return (uint8_t)(r < 0 ? 0 : r > 255 ? 255 : r);
}

}  // namespace

Rgba decode_word(ColourFormat f, uint32_t w) {
    Rgba c;
    switch (f) {
        case ColourFormat::Argb1555:
            c.a = widen(w >> 15 & 1, 1), c.r = widen(w >> 10 & 31, 5), c.g = widen(w >> 5 & 31, 5), c.b = widen(w & 31, 5);
            break;
        case ColourFormat::Rgb565:
            c.r = widen(w >> 11 & 31, 5), c.g = widen(w >> 5 & 63, 6), c.b = widen(w & 31, 5);
            break;
        case ColourFormat::Argb4444:
            c.a = widen(w >> 12 & 15, 4), c.r = widen(w >> 8 & 15, 4), c.g = widen(w >> 4 & 15, 4), c.b = widen(w & 15, 4);
            break;
        case ColourFormat::Argb8888:
            c.a = (uint8_t)(w >> 24), c.r = (uint8_t)(w >> 16), c.g = (uint8_t)(w >> 8), c.b = (uint8_t)w;
            break;
        case ColourFormat::Yuv422: {
            Rgba other;
            decode_yuv_pair(w, w, &c, &other);
            break;
        }
    }
    return c;
}

uint32_t encode_word(ColourFormat f, Rgba c) {
    switch (f) {
        case ColourFormat::Argb1555:
            return (c.a >= 128 ? 1u : 0u) << 15 | narrow(c.r, 5) << 10 | narrow(c.g, 5) << 5 | narrow(c.b, 5);
        case ColourFormat::Rgb565: return narrow(c.r, 5) << 11 | narrow(c.g, 6) << 5 | narrow(c.b, 5);
        case ColourFormat::Argb4444:
            return narrow(c.a, 4) << 12 | narrow(c.r, 4) << 8 | narrow(c.g, 4) << 4 | narrow(c.b, 4);
        case ColourFormat::Argb8888: return (uint32_t)c.a << 24 | (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
        case ColourFormat::Yuv422: {
            uint32_t w0 = 0, w1 = 0;
            encode_yuv_pair(c, c, &w0, &w1);
            return w0;
        }
    }
    return 0;
}

// Full-range conversion of the television coefficients.
void decode_yuv_pair(uint32_t w0, uint32_t w1, Rgba* left, Rgba* right) {
    double u = (double)(w0 & 0xFF) - 128, v = (double)(w1 & 0xFF) - 128;
    double ys[2] = {(double)(w0 >> 8 & 0xFF), (double)(w1 >> 8 & 0xFF)};
    Rgba* out[2] = {left, right};
    for (int i = 0; i < 2; i++) {
        out[i]->r = clamp(ys[i] + 1.402 * v);
        out[i]->g = clamp(ys[i] - 0.344136 * u - 0.714136 * v);
        out[i]->b = clamp(ys[i] + 1.772 * u);
        out[i]->a = 255;
    }
}

void encode_yuv_pair(Rgba left, Rgba right, uint32_t* w0, uint32_t* w1) {
    auto luma = [](Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    double r = (left.r + right.r) / 2.0, g = (left.g + right.g) / 2.0, b = (left.b + right.b) / 2.0;
    double y = 0.299 * r + 0.587 * g + 0.114 * b;
    uint8_t u = clamp((b - y) / 1.772 + 128), v = clamp((r - y) / 1.402 + 128);
    *w0 = (uint32_t)clamp(luma(left)) << 8 | u;
    *w1 = (uint32_t)clamp(luma(right)) << 8 | v;
}

uint32_t distance2(Rgba a, Rgba b) {
    int d[4] = {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    return (uint32_t)(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
}
