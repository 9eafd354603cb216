// Weighted clustering of 16-component vectors (2 × 2 texels of R, G, B, A)
// for VQ codebooks.  Deterministic: the same points give the same centres
// whatever the number of threads.
#ifndef VEST_IMMAGINI_VQ_CLUSTER_H
#define VEST_IMMAGINI_VQ_CLUSTER_H

#include <array>
#include <cstdint>
#include <vector>

#include "work_team.h"

constexpr int kVqDims = 16;
using VqVec = std::array<float, kVqDims>;

float vq_distance(const VqVec& a, const VqVec& b);

// m centres for the points (weights: how often each occurs; at most m
// centres, the points themselves when there are no more): the points split
// across their principal axes into twice m groups, the groups merged pair
// by pair (the pair whose merging adds the least error first) down to m,
// then Lloyd iterations.  *owner says for every point its centre.
std::vector<VqVec> vq_cluster(const std::vector<VqVec>& points, const std::vector<float>& weights, uint32_t m,
                              WorkTeam& team, std::vector<uint32_t>* owner);

// For every point the nearest centre (the lowest index among equals), on the
// team's threads; owner holds a guess on entry (any index; none
// changes when there are no centres).
void vq_assign(const std::vector<VqVec>& centres, const std::vector<VqVec>& points, std::vector<uint32_t>* owner,
               WorkTeam& team);

#endif
