#include "vq_encode.h"

#include <algorithm>
#include <cfloat>
#include <unordered_map>

#include "pixel_codec.h"
#include "texture_levels.h"

namespace {

constexpr int kDims = 16;  // four texels, four channels
using Vec = std::array<float, kDims>;

uint64_t key(const VqBlock& b) {
    return (uint64_t)b[0] << 48 | (uint64_t)(b[1] & 0xFFFF) << 32 | (uint64_t)(b[2] & 0xFFFF) << 16 | (b[3] & 0xFFFF);
}

// The block's texels as colours; YUV422 pairs lie along rows, (0,0) with
// (1,0) and (0,1) with (1,1).
std::array<Rgba, 4> colours(ColourFormat f, const VqBlock& b) {
    std::array<Rgba, 4> c;
    if (f == ColourFormat::Yuv422) {
        decode_yuv_pair(b[0], b[2], &c[0], &c[2]);
        decode_yuv_pair(b[1], b[3], &c[1], &c[3]);
    } else {
        for (int k = 0; k < 4; k++) c[k] = decode_word(f, b[k]);
    }
    return c;
}

Vec to_vec(ColourFormat f, const VqBlock& b) {
    std::array<Rgba, 4> c = colours(f, b);
    Vec v;
    for (int k = 0; k < 4; k++) {
        v[4 * k] = c[k].r, v[4 * k + 1] = c[k].g, v[4 * k + 2] = c[k].b, v[4 * k + 3] = c[k].a;
    }
    return v;
}

VqBlock to_block(ColourFormat f, const Vec& v) {
    auto channel = [&](int i) {
        float x = v[i] + 0.5f;
        return (uint8_t)(x < 0 ? 0 : x > 255 ? 255 : x);
    };
    std::vector<Rgba> c(4);
    for (int k = 0; k < 4; k++) c[k] = Rgba{channel(4 * k), channel(4 * k + 1), channel(4 * k + 2), channel(4 * k + 3)};
    if (f == ColourFormat::Yuv422) {
        // Rows of the block as pairs, back into twiddled order.
        std::vector<uint32_t> top = colours_to_words(f, {c[0], c[2]}, 2), bottom = colours_to_words(f, {c[1], c[3]}, 2);
        return VqBlock{top[0], bottom[0], top[1], bottom[1]};
    }
    VqBlock b;
    for (int k = 0; k < 4; k++) b[k] = encode_word(f, c[k]);
    return b;
}

float dist(const Vec& a, const Vec& b) {
    float d = 0;
    for (int i = 0; i < kDims; i++) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

struct Clusters {
    std::vector<Vec> points;
    std::vector<float> weights;
    std::vector<Vec> centres;
    std::vector<uint32_t> owner;
};

// The centres ordered by their projection on the grey diagonal (the sum of
// the components over 4, a unit vector): two vectors are at least as far
// apart as their projections, so the search for the nearest centre walks
// outwards from the point's own projection and stops once the projections
// alone are farther than the best centre found.
class Nearest {
public:
    explicit Nearest(const std::vector<Vec>& centres) : centres_(centres) {
        for (uint32_t c = 0; c < centres.size(); c++) order_.push_back(c);
        for (const Vec& v : centres) keys_.push_back(key(v));
        std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
            return keys_[a] < keys_[b] || (keys_[a] == keys_[b] && a < b);
        });
        for (uint32_t& c : order_) sorted_.push_back(keys_[c]);
    }

    uint32_t operator()(const Vec& p) const {
        float kp = key(p);
        size_t hi = std::lower_bound(sorted_.begin(), sorted_.end(), kp) - sorted_.begin(), lo = hi;
        uint32_t best = 0;
        float bd = FLT_MAX;
        while (lo > 0 || hi < order_.size()) {
            float dl = lo > 0 ? kp - sorted_[lo - 1] : FLT_MAX, dh = hi < order_.size() ? sorted_[hi] - kp : FLT_MAX;
            size_t at = dl <= dh ? --lo : hi++;
            float gap = dl <= dh ? dl : dh;
            if (gap * gap > bd) break;
            uint32_t c = order_[at];
            float d = dist(centres_[c], p);
            if (d < bd || (d == bd && c < best)) bd = d, best = c;
        }
        return best;
    }

private:
    static float key(const Vec& v) {
        float s = 0;
        for (float x : v) s += x;
        return s / 4;
    }
    const std::vector<Vec>& centres_;
    std::vector<uint32_t> order_;
    std::vector<float> keys_, sorted_;
};

// Lloyd iterations, until hardly any point changes cluster; a centre left
// without points moves to the point that is worst served, so every entry
// keeps doing work.
void refine(Clusters* k, int rounds) {
    size_t n = k->points.size(), m = k->centres.size();
    for (int round = 0; round < rounds; round++) {
        size_t moved = 0;
        Nearest nearest(k->centres);
        for (size_t i = 0; i < n; i++) {
            uint32_t c = nearest(k->points[i]);
            if (c != k->owner[i]) k->owner[i] = c, moved++;
        }
        std::vector<Vec> sum(m, Vec{});
        std::vector<double> weight(m, 0);
        for (size_t i = 0; i < n; i++) {
            for (int d = 0; d < kDims; d++) sum[k->owner[i]][d] += k->points[i][d] * k->weights[i];
            weight[k->owner[i]] += k->weights[i];
        }
        for (size_t c = 0; c < m; c++) {
            if (weight[c] > 0) {
                for (int d = 0; d < kDims; d++) k->centres[c][d] = (float)(sum[c][d] / weight[c]);
                continue;
            }
            size_t worst = 0;
            float wd = -1;
            for (size_t i = 0; i < n; i++) {
                float d = dist(k->centres[k->owner[i]], k->points[i]) * k->weights[i];
                if (d > wd) wd = d, worst = i;
            }
            k->centres[c] = k->points[worst];
            k->owner[worst] = (uint32_t)c;
            moved++;
        }
        // Once hardly a point changes cluster the centres no longer move
        // enough to show.
        if (moved * 500 <= n) break;
    }
}

// m centres for the weighted points, found by splitting from their mean and
// refining: the split is along a fixed direction, so no random numbers.
std::vector<Vec> cluster(const std::vector<Vec>& points, const std::vector<float>& weights, uint32_t m) {
    if (m == 0) return {};
    if (points.size() <= m) return points;
    Clusters k;
    k.points = points;
    k.weights = weights;
    k.owner.assign(points.size(), 0);
    Vec mean{};
    double total = 0;
    for (size_t i = 0; i < points.size(); i++) {
        for (int d = 0; d < kDims; d++) mean[d] += points[i][d] * weights[i];
        total += weights[i];
    }
    for (int d = 0; d < kDims; d++) mean[d] = (float)(mean[d] / total);
    k.centres.push_back(mean);
    while (k.centres.size() < m) {
        size_t now = k.centres.size();
        for (size_t c = 0; c < now && k.centres.size() < m; c++) {
            Vec a = k.centres[c], b = k.centres[c];
            for (int d = 0; d < kDims; d++) a[d] += (d % 2 ? 1.0f : -1.0f), b[d] -= (d % 2 ? 1.0f : -1.0f);
            k.centres[c] = a;
            k.centres.push_back(b);
        }
        refine(&k, k.centres.size() < m ? 4 : 20);
    }
    return k.centres;
}

struct Distinct {
    std::vector<VqBlock> blocks;
    std::vector<float> counts;
    std::vector<uint32_t> which;  // for every input block, its distinct one
};

Distinct distinct_blocks(const std::vector<VqBlock>& blocks) {
    Distinct d;
    std::unordered_map<uint64_t, uint32_t> seen;
    d.which.resize(blocks.size());
    for (size_t i = 0; i < blocks.size(); i++) {
        auto it = seen.emplace(key(blocks[i]), (uint32_t)d.blocks.size());
        if (it.second) d.blocks.push_back(blocks[i]), d.counts.push_back(0);
        d.which[i] = it.first->second;
        d.counts[d.which[i]] += 1;
    }
    return d;
}

}  // namespace

void vq_encode(ColourFormat f, const std::vector<VqBlock>& blocks, size_t top_blocks, uint32_t entries,
               std::vector<VqBlock>* codebook, std::vector<uint32_t>* indices) {
    Distinct all = distinct_blocks(blocks);
    codebook->assign(entries, VqBlock{0, 0, 0, 0});
    indices->assign(blocks.size(), 0);
    std::vector<Vec> points;
    for (const VqBlock& b : all.blocks) points.push_back(to_vec(f, b));

    // Distinct blocks come in order of first appearance, so the top level's
    // are the first `exact` of them.
    size_t top_distinct = 0;
    for (size_t i = 0; i < top_blocks; i++)
        if (all.which[i] + 1 > top_distinct) top_distinct = all.which[i] + 1;
    size_t exact = all.blocks.size() <= entries ? all.blocks.size() : top_distinct <= entries ? top_distinct : 0;
    for (size_t d = 0; d < exact; d++) (*codebook)[d] = all.blocks[d];

    // The rest of the codebook serves the blocks that got no entry of their own.
    std::vector<Vec> rest(points.begin() + exact, points.end());
    std::vector<float> weights(all.counts.begin() + exact, all.counts.end());
    std::vector<Vec> centres = cluster(rest, weights, (uint32_t)(entries - exact));
    for (size_t c = 0; c < centres.size(); c++) (*codebook)[exact + c] = to_block(f, centres[c]);
    std::vector<Vec> shown(entries);
    for (uint32_t c = 0; c < entries; c++) shown[c] = to_vec(f, (*codebook)[c]);

    Nearest nearest(shown);
    std::vector<uint32_t> pick(all.blocks.size());
    for (size_t d = 0; d < all.blocks.size(); d++) pick[d] = d < exact ? (uint32_t)d : nearest(points[d]);
    for (size_t i = 0; i < blocks.size(); i++) (*indices)[i] = pick[all.which[i]];
}
