// A PVPL palette file: the colours of a palette texture's indices.
#ifndef VEST_IMMAGINI_PVPL_PALETTE_H
#define VEST_IMMAGINI_PVPL_PALETTE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pixel_codec.h"

// "PVPL", chunk length, colour format (16-bit), four unused bytes, colour
// count (16-bit), then the colours.  @return 0, or 1 with *err.
int read_pvpl(const uint8_t* p, size_t n, std::vector<Rgba>* colours, std::string* err);

#endif
