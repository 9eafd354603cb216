// A codebook for a VQ texture: k-means over its 2 × 2 blocks.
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
// all fit).  The remaining entries are found by splitting and refining
// clusters, deterministically: the same blocks give the same codebook.
void vq_encode(ColourFormat f, const std::vector<VqBlock>& blocks, size_t top_blocks, uint32_t entries,
               std::vector<VqBlock>* codebook, std::vector<uint32_t>* indices);

#endif
