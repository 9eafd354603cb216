// Mipmaps: each level the average of 2 × 2 texels of the one above.
#ifndef VEST_IMMAGINI_BOX_FILTER_H
#define VEST_IMMAGINI_BOX_FILTER_H

#include <cstdint>
#include <vector>

#include "pixel_codec.h"

// The square level of side/2 (at least 1) below a level of side side.
std::vector<Rgba> halve(const std::vector<Rgba>& level, uint32_t side);

#endif
