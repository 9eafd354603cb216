// Whole levels of a texture as codes and colours.
#ifndef VEST_IMMAGINI_TEXTURE_LEVELS_H
#define VEST_IMMAGINI_TEXTURE_LEVELS_H

#include <cstdint>
#include <vector>

#include "pixel_codec.h"
#include "texture_info.h"

uint32_t level_width(const TextureInfo& info, size_t level);
uint32_t level_height(const TextureInfo& info, size_t level);

// The codes of a level row by row: colour words for direct-colour and VQ
// textures (VQ through its codebook), indices for palette textures.
std::vector<uint32_t> read_level(const uint8_t* tex, const TextureInfo& info, size_t level);
// Indices or words back into a level of a texture that is not VQ.
void write_level(uint8_t* tex, const TextureInfo& info, size_t level, const std::vector<uint32_t>& codes);

// Colour words of a level w texels wide, row by row, to colours and back;
// YUV422 in pairs along each row.
std::vector<Rgba> words_to_colours(ColourFormat f, const std::vector<uint32_t>& words, uint32_t w);
std::vector<uint32_t> colours_to_words(ColourFormat f, const std::vector<Rgba>& colours, uint32_t w);

#endif
