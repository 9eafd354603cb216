// The sample textures: a square GBIX/PVRT texture of one byte per texel,
// stored in twiddled order as the game keeps its textures, and two of other
// formats: 16-bit colour without a GBIX block, and the VQ textures of the
// game's PVMH packs.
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

constexpr size_t kPvrtHeaderSize = 16;
constexpr size_t kVqSide = 128;
constexpr size_t kVqTextureSize = kPvrtHeaderSize + 2048 + 4096;  // header, codebook, indices

// A PVRT texture (no GBIX block) of 16-bit RGB565 texels, twiddled: a
// gradient across x and y over rings.
Bytes sampleColourTexture(size_t side);

// A 128 x 128 VQ texture of RGB565 entries: 256 codebook entries of four
// texels, then one twiddled index per 2 x 2 block; `seed` makes each
// texture of a pack its own.
Bytes sampleVqTexture(unsigned seed);

}  // namespace demo

#endif
