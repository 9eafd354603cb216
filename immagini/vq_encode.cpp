#include "vq_encode.h"

#include <algorithm>
#include <cfloat>

#include "pixel_codec.h"
#include "texture_levels.h"
#include "vq_cluster.h"

namespace {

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

VqVec to_vec(ColourFormat f, const VqBlock& b) {
    std::array<Rgba, 4> c = colours(f, b);
    VqVec v;
    for (int k = 0; k < 4; k++) {
        v[4 * k] = c[k].r, v[4 * k + 1] = c[k].g, v[4 * k + 2] = c[k].b, v[4 * k + 3] = c[k].a;
    }
    return v;
}

// The values each channel (R, G, B, A) of a 16-bit format can show, in
// increasing order.  Each channel is a field of at most 8 bits, so the 256
// words b * 0x101 show all its values: the field's bits are bits of b at
// distinct places.  That is all a table from the 65536 words would hold.
struct Levels {
    std::array<std::vector<uint8_t>, 4> of;
    explicit Levels(ColourFormat f) {
        if (f == ColourFormat::Yuv422) return;
        std::array<std::array<bool, 256>, 4> seen{};
        for (uint32_t w = 0; w < 65536; w += 0x101) {
            Rgba c = decode_word(f, w);
            seen[0][c.r] = seen[1][c.g] = seen[2][c.b] = seen[3][c.a] = true;
        }
        for (int ch = 0; ch < 4; ch++)
            for (int v = 0; v < 256; v++)
                if (seen[ch][v]) of[ch].push_back((uint8_t)v);
    }
    // The shown value nearest x: for squared error the best word for a
    // group of points is the one nearest their mean in every channel.
    uint8_t nearest(int ch, float x) const {
        const std::vector<uint8_t>& l = of[ch];
        size_t hi = std::lower_bound(l.begin(), l.end(), x, [](uint8_t a, float b) { return a < b; }) - l.begin();
        if (hi == l.size()) return l.back();
        if (hi == 0) return l.front();
        return x - l[hi - 1] <= l[hi] - x ? l[hi - 1] : l[hi];
    }
};

VqBlock to_block(ColourFormat f, const Levels& levels, const VqVec& v) {
    std::vector<Rgba> c(4);
    if (f == ColourFormat::Yuv422) {
        auto channel = [&](int i) {
            float x = v[i] + 0.5f;
            return (uint8_t)(x < 0 ? 0 : x > 255 ? 255 : x);
        };
        for (int k = 0; k < 4; k++) c[k] = Rgba{channel(4 * k), channel(4 * k + 1), channel(4 * k + 2), channel(4 * k + 3)};
        // Rows of the block as pairs, back into twiddled order.
        std::vector<uint32_t> top = colours_to_words(f, {c[0], c[2]}, 2), bottom = colours_to_words(f, {c[1], c[3]}, 2);
        return VqBlock{top[0], bottom[0], top[1], bottom[1]};
    }
    VqBlock b;
    for (int k = 0; k < 4; k++) {
        Rgba q{levels.nearest(0, v[4 * k]), levels.nearest(1, v[4 * k + 1]), levels.nearest(2, v[4 * k + 2]),
               levels.nearest(3, v[4 * k + 3])};
        b[k] = encode_word(f, q);
    }
    return b;
}

// Centres as blocks of the format, refined with the rounding in the loop:
// the points go to the nearest block as the texture shows it, each block
// becomes the rounded mean of its points, and the best codebook seen is
// kept.  owner: each point's centre; *pick: which of the blocks each point
// is nearest.
std::vector<VqBlock> rounded_codebook(ColourFormat f, const std::vector<VqVec>& points, const std::vector<float>& weights,
                                      std::vector<VqVec> centres, std::vector<uint32_t> owner, WorkTeam& team,
                                      std::vector<uint32_t>* pick) {
    if (centres.empty()) return {};
    Levels levels(f);
    std::vector<VqBlock> best;
    double best_error = DBL_MAX;
    for (int round = 0; round < 2; round++) {
        std::vector<VqBlock> book;
        std::vector<VqVec> shown;
        for (const VqVec& c : centres) book.push_back(to_block(f, levels, c)), shown.push_back(to_vec(f, book.back()));
        vq_assign(shown, points, &owner, team);
        double error = 0;
        std::vector<std::array<double, kVqDims>> sum(centres.size(), std::array<double, kVqDims>{});
        std::vector<double> weight(centres.size(), 0);
        for (size_t i = 0; i < points.size(); i++) {
            error += (double)vq_distance(shown[owner[i]], points[i]) * weights[i];
            for (int d = 0; d < kVqDims; d++) sum[owner[i]][d] += (double)points[i][d] * weights[i];
            weight[owner[i]] += weights[i];
        }
        if (error >= best_error) break;
        best_error = error, best = book, *pick = owner;
        for (size_t c = 0; c < centres.size(); c++)
            if (weight[c] > 0)
                for (int d = 0; d < kVqDims; d++) centres[c][d] = (float)(sum[c][d] / weight[c]);
    }
    return best;
}

struct Distinct {
    std::vector<VqBlock> blocks;
    std::vector<float> counts;
    std::vector<uint32_t> which;  // for every input block, its distinct one
};

// The blocks seen so far in a table at least twice as large as the blocks,
// each at the place its key's hash gives or the next free one: one array,
// where a node for each block would take a fresh allocation.
Distinct distinct_blocks(const std::vector<VqBlock>& blocks) {
    Distinct d;
    int bits = 4;
    while (((size_t)1 << bits) < 2 * blocks.size()) bits++;
    const size_t mask = ((size_t)1 << bits) - 1;
    std::vector<uint64_t> keys(mask + 1);
    std::vector<uint32_t> seen(mask + 1, UINT32_MAX);
    d.which.resize(blocks.size());
    for (size_t i = 0; i < blocks.size(); i++) {
        uint64_t k = key(blocks[i]);
        size_t at = (size_t)((k * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (seen[at] != UINT32_MAX && keys[at] != k) at = (at + 1) & mask;
        if (seen[at] == UINT32_MAX) {
            keys[at] = k, seen[at] = (uint32_t)d.blocks.size();
            d.blocks.push_back(blocks[i]), d.counts.push_back(0);
        }
        d.which[i] = seen[at];
        d.counts[d.which[i]] += 1;
    }
    return d;
}

}  // namespace

void vq_encode(ColourFormat f, const std::vector<VqBlock>& blocks, size_t top_blocks, uint32_t entries, int threads,
               std::vector<VqBlock>* codebook, std::vector<uint32_t>* indices) {
    Distinct all = distinct_blocks(blocks);
    codebook->assign(entries, VqBlock{0, 0, 0, 0});
    indices->assign(blocks.size(), 0);
    if (all.blocks.size() <= entries) {
        std::copy(all.blocks.begin(), all.blocks.end(), codebook->begin());
        *indices = all.which;
        return;
    }
    // Started here, the helpers are awake by the time the first stage that
    // shares out its work begins; a small texture does not need many.
    WorkTeam team(std::min(threads, 1 + (int)(all.blocks.size() / 512)));

    // Distinct blocks come in order of first appearance, so the top level's
    // are the first top_distinct of them.  When they fit, each is an entry
    // and the entries left serve the smaller levels; when they do not, the
    // whole codebook is the top level's and the smaller levels make do
    // with it.
    size_t top_distinct = 0;
    std::vector<float> top_counts(all.blocks.size(), 0);
    for (size_t i = 0; i < top_blocks; i++) {
        top_distinct = std::max<size_t>(top_distinct, all.which[i] + 1);
        top_counts[all.which[i]] += 1;
    }
    size_t exact = top_distinct <= entries ? top_distinct : 0;
    size_t served_end = exact > 0 ? all.blocks.size() : top_distinct;
    for (size_t d = 0; d < exact; d++) (*codebook)[d] = all.blocks[d];
    std::vector<VqVec> served;
    served.reserve(served_end - exact);
    for (size_t d = exact; d < served_end; d++) served.push_back(to_vec(f, all.blocks[d]));
    const std::vector<float>& counts = exact > 0 ? all.counts : top_counts;
    std::vector<float> weights(counts.begin() + exact, counts.begin() + served_end);
    std::vector<uint32_t> owner, pick;
    std::vector<VqVec> centres = vq_cluster(served, weights, (uint32_t)(entries - exact), team, &owner);
    std::vector<VqBlock> book = rounded_codebook(f, served, weights, centres, owner, team, &pick);
    std::copy(book.begin(), book.end(), codebook->begin() + exact);

    // When the codebook was made for all the blocks, each already has its
    // nearest entry; otherwise every block looks up its own among all.
    if (exact > 0 || served_end < all.blocks.size()) {
        std::vector<VqVec> shown;
        for (size_t c = 0; c < exact + book.size(); c++) shown.push_back(to_vec(f, (*codebook)[c]));
        std::vector<VqVec> points;
        points.reserve(all.blocks.size());
        for (const VqBlock& b : all.blocks) points.push_back(to_vec(f, b));
        pick.assign(all.blocks.size(), 0);
        vq_assign(shown, points, &pick, team);
    }
    for (size_t d = 0; d < exact; d++) pick[d] = (uint32_t)d;
    for (size_t i = 0; i < blocks.size(); i++) (*indices)[i] = pick[all.which[i]];
}
