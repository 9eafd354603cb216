// The sample texture: a square GBIX/PVRT texture of one byte per texel,
// stored in twiddled order as the game keeps its textures.
#ifndef VEST_DEMO_TEXTURE_H
#define VEST_DEMO_TEXTURE_H

#include <cstddef>

#include "bytes.h"

namespace demo {

constexpr size_t kTextureHeaderSize = 32;
constexpr size_t kSampleTextureSide = 64;

// The picture in row order: texel (x, y) at x + y * side.  No two of its
// quarters are alike and it is not symmetric about either diagonal, so a
// texel put in the wrong place shows.
Bytes samplePicture(size_t side);

// Row order to twiddled order (side a power of two): texel (x, y) goes to
// the index whose bits interleave those of x and y, y in the lower bit of
// each pair.
Bytes twiddle(const Bytes& rows, size_t side);

// The whole texture file: 32-byte GBIX/PVRT header, then the twiddled
// picture.
Bytes sampleTexture(size_t side);

}  // namespace demo

#endif
