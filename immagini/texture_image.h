// The colours of a texture's top level, shared by both directions.
#ifndef VEST_IMMAGINI_TEXTURE_IMAGE_H
#define VEST_IMMAGINI_TEXTURE_IMAGE_H

#include <string>
#include <vector>

#include "immagini.h"
#include "pixel_codec.h"
#include "texture_info.h"

// The colour an index shows; indices past the palette's end show opaque black.
Rgba palette_colour(const std::vector<Rgba>& palette, uint32_t index);

// codes of a level as colours: direct-colour words decoded, indices through
// palette, or, with no palette (null), grey whose value is the index.
std::vector<Rgba> codes_to_colours(const TextureInfo& info, const std::vector<Rgba>* palette,
                                   const std::vector<uint32_t>& codes, uint32_t w);

// An image of 1 or 4 channels as colours (grey as opaque grey).
std::vector<Rgba> image_colours(const Image& img);

#endif
