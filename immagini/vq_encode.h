// A codebook for a VQ texture: weighted clustering of its 2 × 2 blocks.
#ifndef VEST_IMMAGINI_VQ_ENCODE_H
#define VEST_IMMAGINI_VQ_ENCODE_H

#include <array>
#include <cstdint>
#include <vector>

#include "texture_info.h"

// Four colour words in twiddled order: (0,0), (0,1), (1,0), (1,1).
using VqBlock = std::array<uint32_t, 4>;

// A codebook of exactly `entries` blocks and, for every block, the index of
// the entry that stands for it.  The first top_blocks blocks are the top
// level: when they hold no more distinct blocks than entries, each of them
// is an entry of its own and comes back exactly (all blocks do when they
// all fit), and the entries left serve the other blocks; otherwise the
// codebook is made for the top level alone and the other blocks take
// their nearest entries.  Deterministic: the same blocks give the same
// codebook for any number of threads (1 or more; a texture uses one for
// every 512 different blocks, up to that number).
void vq_encode(ColourFormat f, const std::vector<VqBlock>& blocks, size_t top_blocks, uint32_t entries, int threads,
               std::vector<VqBlock>* codebook, std::vector<uint32_t>* indices);

#endif
