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
// the entry that stands for it.  When the blocks hold no more distinct
// blocks than entries, every block is its own entry, so nothing is lost;
// otherwise the entries are found by splitting and refining clusters
// (deterministic: the same blocks always give the same codebook).
void vq_encode(ColourFormat f, const std::vector<VqBlock>& blocks, uint32_t entries, std::vector<VqBlock>* codebook,
               std::vector<uint32_t>* indices);

#endif
