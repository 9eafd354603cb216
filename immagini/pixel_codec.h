// Colour words to RGBA and back.  Narrow channels widen by repeating their
// high bits, so that every word survives a trip through RGBA unchanged.
#ifndef VEST_IMMAGINI_PIXEL_CODEC_H
#define VEST_IMMAGINI_PIXEL_CODEC_H

#include <cstdint>

#include "texture_info.h"

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// One word of the 16-bit formats or of ARGB8888 (not YUV422).
Rgba decode_word(ColourFormat f, uint32_t word);
// The nearest word of the format.
uint32_t encode_word(ColourFormat f, Rgba c);

// YUV422 words go in pairs of horizontal neighbours: U and the left Y, then
// V and the right Y.
void decode_yuv_pair(uint32_t w0, uint32_t w1, Rgba* left, Rgba* right);
void encode_yuv_pair(Rgba left, Rgba right, uint32_t* w0, uint32_t* w1);

// Squared distance, all four channels.
uint32_t distance2(Rgba a, Rgba b);

#endif
