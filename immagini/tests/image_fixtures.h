// Inputs for the image library's tests: PNG files of every colour type and
// bit depth (built by hand, stored without compression), textures of any
// format around given data, and deterministic pseudo-random bytes.
#ifndef VEST_IMMAGINI_TEST_IMAGE_FIXTURES_H
#define VEST_IMMAGINI_TEST_IMAGE_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "game_files.h"

namespace it {

using Bytes = std::vector<uint8_t>;

// A PNG with the given IHDR fields; rows are the unfiltered scanlines'
// bytes (without the filter byte).  plte and trns are added when not empty.
Bytes make_png(uint32_t w, uint32_t h, int bit_depth, int colour_type, const std::vector<Bytes>& rows,
               const Bytes& plte = {}, const Bytes& trns = {});

// One chunk: length, type, body, CRC.
Bytes png_chunk(const char* type, const Bytes& body);

// A texture: a GBIX block when gbix, the PVRT header with the formats and
// size, then data.
using vt::make_texture;
// Offset of the texel data in make_texture's result.
inline size_t data_offset(bool gbix = true) { return gbix ? 32 : 16; }

// A PVPL palette of 16-bit words in the colour format (0 ARGB1555, 1 RGB565, 2 ARGB4444).
Bytes make_pvpl(uint16_t format, const std::vector<uint16_t>& words);

// n bytes from a small fixed generator seeded by seed.
Bytes noise(size_t n, uint32_t seed);

}  // namespace it

#endif
