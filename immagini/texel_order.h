// The place of each texel of a level in the data, and the codes (colour
// words or palette indices) of a whole level read or written at once.
#ifndef VEST_IMMAGINI_TEXEL_ORDER_H
#define VEST_IMMAGINI_TEXEL_ORDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "texture_info.h"

// Bits of x and y interleaved, y in the lower bit of each pair.
size_t twiddle(uint32_t x, uint32_t y);
// Texel (x, y) of a w × h level, counted in texels from the level's start.
size_t texel_position(TexelOrder order, uint32_t w, uint32_t h, uint32_t x, uint32_t y);

// The w × h codes of bits each (4, 8 or 16) at p, row by row.
std::vector<uint32_t> read_codes(const uint8_t* p, int bits, TexelOrder order, uint32_t w, uint32_t h);
void write_codes(uint8_t* p, int bits, TexelOrder order, uint32_t w, uint32_t h, const std::vector<uint32_t>& codes);

#endif
