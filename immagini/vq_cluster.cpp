#include "vq_cluster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using Sum = std::array<double, kVqDims>;

// Sums in four lanes, one for each channel, added up at the end: the
// compiler keeps the lanes in one vector register instead of adding sixteen
// numbers one after the other.  The four texels are written out, so that
// no loop is left around the vector operations.
inline float dot(const VqVec& a, const VqVec& b) {
    float lane[4];
    for (int j = 0; j < 4; j++) lane[j] = a[j] * b[j] + a[4 + j] * b[4 + j] + a[8 + j] * b[8 + j] + a[12 + j] * b[12 + j];
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

inline float square(float x) {
    return x * x;
}

// Defined here, ahead of its callers, so that they inline it.
inline float distance(const VqVec& a, const VqVec& b) {
    float lane[4];
    for (int j = 0; j < 4; j++)
        lane[j] = square(a[j] - b[j]) + square(a[4 + j] - b[4 + j]) + square(a[8 + j] - b[8 + j]) +
                  square(a[12 + j] - b[12 + j]);
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

// s += t·v, written out as the lanes above.
inline void add_scaled(VqVec* s, float t, const VqVec& v) {
    for (int j = 0; j < 4; j++) {
        (*s)[j] += t * v[j], (*s)[4 + j] += t * v[4 + j];
        (*s)[8 + j] += t * v[8 + j], (*s)[12 + j] += t * v[12 + j];
    }
}

const size_t kSquaresPerPiece = 128;

// f(begin, end) over [0, n) in pieces of a fixed size, shared out among
// the team: the pieces do not depend on the number of threads, so neither
// does anything computed piece by piece.
template <typename F>
void in_pieces(size_t n, size_t piece, WorkTeam& team, F f) {
    team.run((n + piece - 1) / piece, [&](size_t p) { f(p * piece, std::min(n, (p + 1) * piece)); });
}

// The principal axis of weighted points around their mean, by a few
// rounds of power iteration from the grey diagonal.
VqVec principal_axis(const VqVec* const* pts, const float* w, size_t n, const VqVec& mean) {
    VqVec axis;
    axis.fill(0.25f);
    for (int round = 0; round < 3; round++) {
        // The sum of t·(p - mean) as the sum of t·p less mean times the
        // sum of t: one subtraction per point instead of sixteen.
        VqVec sums{};
        double t_sum = 0;
        float mean_key = dot(mean, axis);
        for (size_t i = 0; i < n; i++) {
            float t = (dot(*pts[i], axis) - mean_key) * w[i];
            t_sum += t;
            add_scaled(&sums, t, *pts[i]);
        }
        Sum next;
        for (int d = 0; d < kVqDims; d++) next[d] = sums[d];
        double len = 0;
        for (int d = 0; d < kVqDims; d++) next[d] -= t_sum * mean[d], len += next[d] * next[d];
        if (len <= 0) break;
        len = std::sqrt(len);
        for (int d = 0; d < kVqDims; d++) axis[d] = (float)(next[d] / len);
    }
    return axis;
}

// A group of points: a range of the order array, its weight, the sums of
// its vectors and of their squared lengths.
struct Group {
    size_t begin = 0, end = 0;
    double weight = 0, squares = 0;
    Sum sum{};
    double error() const {
        double s2 = 0;
        for (double v : sum) s2 += v * v;
        return weight > 0 ? std::max(0.0, squares - s2 / weight) : 0;
    }
    VqVec mean() const {
        VqVec m;
        for (int d = 0; d < kVqDims; d++) m[d] = (float)(sum[d] / weight);
        return m;
    }
};

// Weighted sums of a set of points: the statistics a group is made of.
struct Stats {
    double weight = 0, squares = 0;
    Sum sum{};
    void add(const VqVec& v, double w, double square) {
        weight += w, squares += w * square;
        for (int d = 0; d < kVqDims; d++) sum[d] += w * v[d];
    }
    void add(const Stats& o) {
        weight += o.weight, squares += o.squares;
        for (int d = 0; d < kVqDims; d++) sum[d] += o.sum[d];
    }
};

Group make_group(size_t begin, size_t end, const Stats& s) {
    Group g;
    g.begin = begin, g.end = end, g.weight = s.weight, g.squares = s.squares, g.sum = s.sum;
    return g;
}

// The error of the two halves of a set, less the sum of squares they share.
double half_errors(const Stats& left, const Group& whole) {
    double ll = 0, rr = 0;
    for (int d = 0; d < kVqDims; d++) {
        double r = whole.sum[d] - left.sum[d];
        ll += left.sum[d] * left.sum[d], rr += r * r;
    }
    return -(ll / left.weight + rr / (whole.weight - left.weight));
}

// Splits groups of the points in place in order; one for each thread, as
// the groups it splits are ranges no other thread touches.
struct Splitter {
    const std::vector<VqVec>& points;
    const std::vector<float>& weights;
    std::vector<uint32_t>& order;
    const std::vector<double>& square;  // every point's squared length
    std::vector<const VqVec*> pts;
    std::vector<float> w, key;
    std::vector<uint16_t> bin;
    std::vector<Stats> stats;
    std::vector<uint32_t> low, high;  // kept from split to split, as the others

    Group whole(size_t begin, size_t end) const {
        Stats s;
        for (size_t i = begin; i < end; i++) s.add(points[order[i]], weights[order[i]], square[order[i]]);
        return make_group(begin, end, s);
    }
    // g in two across its principal axis.  The projections go into bins
    // between the lowest and the highest, and the cut falls between the two
    // bins where the errors of the halves add up least: linear in the
    // points, where sorting them would not be.
    bool split(const Group& g, Group* left, Group* right) {
        size_t n = g.end - g.begin;
        if (n < 2) return false;
        pts.resize(n), w.resize(n), key.resize(n), bin.resize(n);
        for (size_t i = 0; i < n; i++) pts[i] = &points[order[g.begin + i]], w[i] = weights[order[g.begin + i]];
        VqVec mean = g.mean(), axis = principal_axis(pts.data(), w.data(), n, mean);
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (size_t i = 0; i < n; i++) key[i] = dot(*pts[i], axis), lo = std::min(lo, key[i]), hi = std::max(hi, key[i]);
        if (!(hi > lo)) return false;
        const size_t bins = std::min<size_t>(256, n);
        stats.assign(bins, Stats{});
        float scale = (float)bins / (hi - lo);
        for (size_t i = 0; i < n; i++) {
            bin[i] = (uint16_t)std::min<size_t>(bins - 1, (size_t)((key[i] - lo) * scale));
            stats[bin[i]].add(*pts[i], w[i], square[order[g.begin + i]]);
        }
        Stats run, best_left;
        double best_cost = DBL_MAX;
        size_t cut = 1;
        for (size_t b = 0; b + 1 < bins; b++) {
            if (stats[b].weight == 0) continue;
            run.add(stats[b]);
            double c = half_errors(run, g);
            if (c < best_cost) best_cost = c, cut = b + 1, best_left = run;
        }
        if (best_cost == DBL_MAX) return false;
        // The points of the bins below the cut first, each side in its
        // former order.
        low.clear(), high.clear();
        for (size_t i = 0; i < n; i++) (bin[i] < cut ? low : high).push_back(order[g.begin + i]);
        std::copy(low.begin(), low.end(), order.begin() + g.begin);
        std::copy(high.begin(), high.end(), order.begin() + g.begin + low.size());
        Stats rest;
        for (size_t b = cut; b < bins; b++) rest.add(stats[b]);
        *left = make_group(g.begin, g.begin + low.size(), best_left);
        *right = make_group(g.begin + low.size(), g.end, rest);
        return true;
    }
};

// Splits worked out ahead of their turn: node 0 is the root; split[i] is
// the index of node i's first half (the second follows it), kUnsplit while
// not tried, kWhole when no axis tells its points apart.  A split depends on
// the group alone, so whether it was made ahead or in its turn, and on which
// thread, changes nothing.
struct SplitTree {
    std::vector<Group> node;
    std::vector<int> split;
};
constexpr int kUnsplit = -1, kWhole = -2;

SplitTree one_node(const Group& g) {
    return SplitTree{{g}, {kUnsplit}};
}

int split_node(Splitter& s, SplitTree* t, size_t i) {
    if (t->split[i] == kUnsplit) {
        Group l, r;
        t->split[i] = s.split(t->node[i], &l, &r) ? (int)t->node.size() : kWhole;
        if (t->split[i] != kWhole) {
            t->node.push_back(l), t->node.push_back(r);
            t->split.push_back(kUnsplit), t->split.push_back(kUnsplit);
        }
    }
    return t->split[i];
}

// Leaves of split trees, split until there are `count` of them or none can
// be split: always the one with the largest error next (the first of
// equals).
struct Frontier {
    std::vector<SplitTree>& trees;
    std::vector<std::pair<size_t, size_t>> leaf;  // tree, node
    std::vector<double> error;

    void grow(Splitter& s, size_t count) {
        while (leaf.size() < count) {
            size_t worst = std::max_element(error.begin(), error.end()) - error.begin();
            if (error[worst] <= 0) break;
            SplitTree& t = trees[leaf[worst].first];
            int c = split_node(s, &t, leaf[worst].second);
            if (c == kWhole) {
                error[worst] = 0;
                continue;
            }
            leaf[worst].second = c, error[worst] = t.node[c].error();
            leaf.push_back({leaf[worst].first, c + 1}), error.push_back(t.node[c + 1].error());
        }
    }
};

// Groups of points split until there are `count` of them or none can be
// split: always the one with the largest error next.  After the first few
// splits, each group's own splits are worked out ahead on the team's
// threads, as many as its share of the error suggests it will need; the
// splits in their turn then mostly find them made.
std::vector<Group> split_groups(const std::vector<VqVec>& points, const std::vector<float>& weights, size_t count,
                                WorkTeam& team, std::vector<uint32_t>* order) {
    std::vector<double> square;
    order->clear();
    for (uint32_t i = 0; i < points.size(); i++) {
        double sq = 0;
        for (float v : points[i]) sq += (double)v * v;
        order->push_back(i), square.push_back(sq);
    }
    auto splitter = [&] { return Splitter{points, weights, *order, square, {}, {}, {}, {}, {}, {}, {}}; };
    Splitter s = splitter();
    std::vector<SplitTree> trees = {one_node(s.whole(0, points.size()))};
    Frontier f{trees, {{0, 0}}, {trees[0].node[0].error()}};
    f.grow(s, std::min<size_t>(count, 8));
    // Each leaf the root of a tree of its own, grown ahead.
    std::vector<SplitTree> ahead;
    std::vector<size_t> want;
    double total = 0;
    for (double e : f.error) total += e;
    std::vector<std::pair<double, size_t>> work;  // the largest first, to end together
    for (size_t i = 0; i < f.leaf.size(); i++) {
        const Group& g = trees[f.leaf[i].first].node[f.leaf[i].second];
        ahead.push_back(one_node(g));
        want.push_back(total > 0 ? (size_t)(1.1 * (double)count * f.error[i] / total) + 2 : 1);
        work.push_back({-(double)(g.end - g.begin) * std::log2((double)want[i] + 1), i});
    }
    std::sort(work.begin(), work.end());
    team.run(ahead.size(), [&](size_t p) {
        size_t i = work[p].second;
        Splitter own = splitter();
        std::vector<SplitTree> one = {std::move(ahead[i])};
        one[0].node.reserve(2 * want[i]), one[0].split.reserve(2 * want[i]);
        Frontier g{one, {{0, 0}}, {one[0].node[0].error()}};
        g.grow(own, want[i]);
        ahead[i] = std::move(one[0]);
    });
    for (size_t i = 0; i < f.leaf.size(); i++) f.leaf[i] = {i, 0};
    trees = std::move(ahead);
    f.grow(s, count);
    std::vector<Group> groups;
    for (const auto& l : f.leaf) groups.push_back(trees[l.first].node[l.second]);
    return groups;
}

// Groups merged pairwise, the cheapest merge first (the pair whose merging
// adds the least error), down to m; *into says for every group the one it
// ended in (0 … m-1).  The centres of the groups left are kept component by
// component, side by side in the first places of rows that run to a
// multiple of eight, so that one group's costs to all the others are
// computed eight at a time; a group merged away gives its place to the
// last one.  No table of all pairs: at 512 groups it would take a megabyte,
// whose fresh pages and strided updates cost more than computing a row
// again.  A component in which all groups are alike (alpha in an opaque
// texture) adds nothing to any distance and is left out.
std::vector<VqVec> merge_groups(std::vector<VqVec> centre, std::vector<double> weight, uint32_t m, WorkTeam& team,
                                std::vector<uint32_t>* into) {
    size_t n = centre.size(), row_len = (n + 7) / 8 * 8, left = n;
    std::vector<int> dims;
    for (int d = 0; d < kVqDims; d++)
        if (std::any_of(centre.begin(), centre.end(), [&](const VqVec& c) { return c[d] != centre[0][d]; }))
            dims.push_back(d);
    const size_t used = dims.size();
    // Places beyond those left are infinitely far.
    std::vector<float> comp(used * row_len, 0), w(row_len, 1.0f), gone(row_len, INFINITY), costs(row_len);
    std::vector<uint32_t> group(n), place(n), nn(n, 0), parent(n);  // group at a place, place of a group
    // The cheapest merge of every group, also by place (infinite beyond
    // those left), so that the search for the cheapest of all goes eight at
    // a time.
    std::vector<float> nd(n, FLT_MAX), nd_at(row_len, INFINITY);
    auto put = [&](uint32_t i, size_t at) {
        for (size_t k = 0; k < used; k++) comp[k * row_len + at] = centre[i][dims[k]];
        w[at] = (float)weight[i], gone[at] = 0, group[at] = i, place[i] = (uint32_t)at, nd_at[at] = nd[i];
    };
    for (uint32_t i = 0; i < n; i++) parent[i] = i, put(i, i);
    // The costs of merging i with the group at every place into out, the
    // least of them in eight lanes into nd[i], and the lowest group that has
    // it into nn[i].
    auto nearest = [&](uint32_t i, float* out) {
        float ci[kVqDims];
        for (size_t k = 0; k < used; k++) ci[k] = comp[k * row_len + place[i]];
        const float wi = w[place[i]];
        const size_t end = (left + 7) / 8 * 8;
        float least[8] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
        for (size_t j = 0; j < end; j += 8) {
            float dj[8] = {0, 0, 0, 0, 0, 0, 0, 0}, c[8];
            for (size_t k = 0; k < used; k++) {
                const float* x = &comp[k * row_len + j];
                for (int l = 0; l < 8; l++) dj[l] += (x[l] - ci[k]) * (x[l] - ci[k]);
            }
            for (int l = 0; l < 8; l++) c[l] = wi * w[j + l] / (wi + w[j + l]) * dj[l] + gone[j + l];
            std::copy(c, c + 8, out + j);
        }
        out[place[i]] = INFINITY;
        for (size_t j = 0; j < end; j += 8)
            for (int l = 0; l < 8; l++) least[l] = out[j + l] < least[l] ? out[j + l] : least[l];
        float best = least[0];
        for (int l = 1; l < 8; l++) best = least[l] < best ? least[l] : best;
        nd[i] = nd_at[place[i]] = best;
        if (best == FLT_MAX) return;
        size_t at = std::find(out, out + left, best) - out;
        nn[i] = group[at];
        if (std::count(out + at + 1, out + left, best) > 0)
            for (size_t j = at + 1; j < left; j++)
                if (out[j] == best) nn[i] = std::min(nn[i], group[j]);
    };
    // Every group's row, a few rows to a piece.
    const size_t rows = 32;
    team.run((n + rows - 1) / rows, [&](size_t p) {
        std::vector<float> out(row_len);
        for (size_t i = p * rows; i < std::min(n, (p + 1) * rows); i++) nearest((uint32_t)i, out.data());
    });
    // Merging never brings two groups closer than the nearer of the two it
    // merged was (the cost is reducible), so a group whose nearest one was
    // merged keeps its old cost as a lower bound and is searched again only
    // when it comes up as the cheapest.
    std::vector<uint8_t> stale(n, 0);
    while (left > m) {
        uint32_t a;
        for (;;) {
            float least[8] = {INFINITY, INFINITY, INFINITY, INFINITY, INFINITY, INFINITY, INFINITY, INFINITY};
            for (size_t j = 0; j < row_len; j += 8)
                for (int l = 0; l < 8; l++) least[l] = nd_at[j + l] < least[l] ? nd_at[j + l] : least[l];
            float best = least[0];
            for (int l = 1; l < 8; l++) best = least[l] < best ? least[l] : best;
            const float* from = nd_at.data();
            size_t at = std::find(from, from + left, best) - from;
            a = group[at];
            if (std::count(from + at + 1, from + left, best) > 0)  // the lowest group among equals
                for (size_t j = at + 1; j < left; j++)
                    if (from[j] == best) a = std::min(a, group[j]);
            if (!stale[a]) break;
            nearest(a, costs.data());
            stale[a] = 0;
        }
        uint32_t b = nn[a];
        if (b < a) std::swap(a, b);
        double sum = weight[a] + weight[b];
        for (int d = 0; d < kVqDims; d++)
            centre[a][d] = (float)((centre[a][d] * weight[a] + centre[b][d] * weight[b]) / sum);
        weight[a] = sum;
        put(a, place[a]);
        parent[b] = a;
        uint32_t last = group[--left];
        if (last != b) put(last, place[b]);
        gone[left] = nd_at[left] = INFINITY;
        nearest(a, costs.data());  // every group's cost of merging with a
        stale[a] = 0;
        for (size_t j = 0; j < left; j++) {
            uint32_t k = group[j];
            if (k == a) continue;
            if (nn[k] == a || nn[k] == b) {
                stale[k] = 1;
            } else if (!stale[k]) {
                float c = costs[j];
                if (c < nd[k] || (c == nd[k] && a < nn[k])) nd[k] = nd_at[j] = c, nn[k] = a;
            }
        }
    }
    std::vector<VqVec> out;
    std::vector<uint32_t> slot(n, 0);
    for (uint32_t i = 0; i < n; i++)
        if (parent[i] == i) slot[i] = (uint32_t)out.size(), out.push_back(centre[i]);
    into->resize(n);
    for (size_t i = 0; i < n; i++) {
        size_t r = i;
        while (parent[r] != r) r = parent[r];
        (*into)[i] = slot[r];
    }
    return out;
}

// The centres sorted by their projection on their principal axis and laid
// out eight by eight, component by component, so that one point's distances
// to eight centres are computed at once.  Two vectors are at least as far
// apart as their projections: a search walks outwards from the point's own
// projection, eight centres at a time, and stops once the projections alone
// are farther than the centres it must beat.  The components go in order of
// how much the centres differ in them, and eight centres are left after
// the first half if already farther; a component in which all centres are
// alike (alpha in an opaque texture) adds the same to every distance and
// is counted once per point.
class CentreIndex {
public:
    explicit CentreIndex(const std::vector<VqVec>& centres) : centres_(centres) {
        size_t m = centres.size();
        VqVec mean{};
        for (const VqVec& c : centres)
            for (int d = 0; d < kVqDims; d++) mean[d] += c[d] / (float)m;
        std::array<double, kVqDims> spread{};
        for (const VqVec& c : centres)
            for (int d = 0; d < kVqDims; d++) spread[d] += (c[d] - mean[d]) * (c[d] - mean[d]);
        for (int d = 0; d < kVqDims; d++) dim_[d] = d;
        std::stable_sort(dim_.begin(), dim_.end(), [&](int x, int y) { return spread[x] > spread[y]; });
        varying_ = 0;
        for (int d = 0; d < kVqDims; d++) {
            bool alike = true;
            for (const VqVec& c : centres) alike = alike && c[dim_[d]] == centres[0][dim_[d]];
            if (!alike) varying_ = d + 1;
        }
        std::vector<const VqVec*> ptrs;
        for (const VqVec& c : centres) ptrs.push_back(&c);
        std::vector<float> ones(m, 1.0f);
        axis_ = principal_axis(ptrs.data(), ones.data(), m, mean);
        std::vector<std::pair<float, uint32_t>> sorted(m);
        for (uint32_t c = 0; c < m; c++) sorted[c] = {dot(centres[c], axis_), c};
        std::sort(sorted.begin(), sorted.end());
        octets_.resize((m + 7) / 8);
        for (size_t o = 0; o < octets_.size(); o++) {
            Octet& q = octets_[o];
            q.low = sorted[8 * o].first;
            for (int j = 0; j < 8; j++) {
                size_t at = std::min(8 * o + j, m - 1);  // the last octet filled up with the last centre
                q.id[j] = sorted[at].second;
                q.high = sorted[at].first;
                for (int d = 0; d < kVqDims; d++) q.v[d][j] = centres[q.id[j]][dim_[d]];
            }
        }
    }

    // The nearest centre to p (the lowest index among equals) and its
    // squared distance; with second, also the squared distance of the next
    // nearest centre (FLT_MAX when there is none).  guess is tried first.
    uint32_t nearest(const VqVec& p, uint32_t guess, float* best_d, float* second) const {
        float kp = dot(p, axis_);
        float q[kVqDims], alike = 0;
        for (int d = 0; d < kVqDims; d++) q[d] = p[dim_[d]];
        for (int d = varying_; d < kVqDims; d++) alike += (q[d] - octets_[0].v[d][0]) * (q[d] - octets_[0].v[d][0]);
        const int first = std::min(varying_, kVqDims / 2);
        uint32_t best = guess;
        float bd = distance(centres_[best], p), sd = FLT_MAX;
        size_t n = octets_.size(), hi = 0;
        while (hi < n && octets_[hi].high < kp) hi++;
        size_t lo = hi;
        while (lo > 0 || hi < n) {
            float dl = lo > 0 ? kp - octets_[lo - 1].high : FLT_MAX, dh = hi < n ? octets_[hi].low - kp : FLT_MAX;
            size_t at = dl <= dh ? --lo : hi++;
            float gap = std::max(0.0f, dl <= dh ? dl : dh);
            const float beat = second != nullptr ? sd : bd;
            if (gap * gap > beat) {
                if (dl <= dh) lo = 0; else hi = n;  // that side is done
                continue;
            }
            const Octet& o = octets_[at];
            float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            for (int d = 0; d < first; d++)
                for (int j = 0; j < 8; j++) acc[j] += (o.v[d][j] - q[d]) * (o.v[d][j] - q[d]);
            float closest = acc[0];
            for (int j = 1; j < 8; j++) closest = std::min(closest, acc[j]);
            if (closest + alike > beat) continue;
            for (int d = first; d < varying_; d++)
                for (int j = 0; j < 8; j++) acc[j] += (o.v[d][j] - q[d]) * (o.v[d][j] - q[d]);
            for (int j = 0; j < 8; j++) {
                uint32_t c = o.id[j];
                float dist = acc[j] + alike;
                if (dist > beat || c == guess || (j > 0 && c == o.id[j - 1])) continue;
                if (dist < bd || (dist == bd && c < best)) {
                    sd = bd, bd = dist, best = c;
                } else if (dist < sd) {
                    sd = dist;
                }
            }
        }
        *best_d = bd;
        if (second != nullptr) *second = sd;
        return best;
    }

private:
    struct Octet {
        float v[kVqDims][8];  // component dim_[d] of the eight centres
        uint32_t id[8];
        float low, high;  // projections of the first and last
    };
    const std::vector<VqVec>& centres_;
    VqVec axis_;
    std::array<int, kVqDims> dim_;
    int varying_;  // dim_[varying_] on are alike in all centres
    std::vector<Octet> octets_;
};

// Lloyd iterations until hardly a point changes its centre or the centres
// move on average by less than a quarter of a 5-bit channel's step: the
// rounding to the format that follows takes over from there.  A centre
// left without points moves to the point that is worst served.  Each point
// keeps an upper bound on the distance to its centre and a lower bound on
// the distance to any other, moved by as much as the centres moved: while the
// first stays below the second (or below half the distance from its centre
// to the nearest other) the point cannot change centre and is not searched.
void lloyd(const std::vector<VqVec>& points, const std::vector<float>& weights, std::vector<VqVec>* centres,
           std::vector<uint32_t>* owner, WorkTeam& team) {
    size_t n = points.size(), m = centres->size();
    std::vector<float> upper(n, 0), lower(n, 0);
    std::vector<uint8_t> moved(n, 0);
    for (int round = 0; round < 40; round++) {
        std::vector<Sum> sum(m, Sum{});
        std::vector<double> weight(m, 0);
        for (size_t i = 0; i < n; i++) {
            uint32_t c = (*owner)[i];
            for (int d = 0; d < kVqDims; d++) sum[c][d] += (double)points[i][d] * weights[i];
            weight[c] += weights[i];
        }
        std::vector<VqVec> old = *centres;
        std::vector<float> shift(m, 0);
        for (size_t c = 0; c < m; c++) {
            if (weight[c] > 0) {
                for (int d = 0; d < kVqDims; d++) (*centres)[c][d] = (float)(sum[c][d] / weight[c]);
            } else {
                size_t worst = 0;
                float wd = -1;
                for (size_t i = 0; i < n; i++) {
                    float d = distance(old[(*owner)[i]], points[i]) * weights[i];
                    if (d > wd) wd = d, worst = i;
                }
                (*centres)[c] = points[worst];
                (*owner)[worst] = (uint32_t)c;
                std::fill(lower.begin(), lower.end(), 0.0f);  // every point searched again
            }
            shift[c] = std::sqrt(distance(old[c], (*centres)[c]));
        }
        double squares = 0;
        for (float v : shift) squares += (double)v * v;
        if (round > 0 && squares < 4.0 * m) break;
        uint32_t far = (uint32_t)(std::max_element(shift.begin(), shift.end()) - shift.begin());
        float far_shift = shift[far], next_shift = 0;
        for (uint32_t c = 0; c < m; c++)
            if (c != far) next_shift = std::max(next_shift, shift[c]);
        CentreIndex index(*centres);
        std::vector<float> half(m);
        in_pieces(m, 32, team, [&](size_t begin, size_t end) {
            for (size_t c = begin; c < end; c++) {
                float self, other;
                index.nearest((*centres)[c], (uint32_t)c, &self, &other);
                half[c] = other == FLT_MAX ? FLT_MAX : std::sqrt(other) / 2;
            }
        });
        in_pieces(n, kSquaresPerPiece, team, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; i++) {
                uint32_t a = (*owner)[i];
                moved[i] = 0;
                upper[i] += round == 0 ? FLT_MAX : shift[a];
                lower[i] -= a == far ? next_shift : far_shift;
                float z = std::max(half[a], lower[i]);
                if (upper[i] <= z) continue;
                upper[i] = std::sqrt(distance((*centres)[a], points[i]));
                if (upper[i] <= z) continue;
                float d1, d2;
                uint32_t b = index.nearest(points[i], a, &d1, &d2);
                upper[i] = std::sqrt(d1), lower[i] = d2 == FLT_MAX ? FLT_MAX : std::sqrt(d2);
                moved[i] = b != a;
                (*owner)[i] = b;
            }
        });
        size_t count = 0;
        for (uint8_t v : moved) count += v;
        if (count * 500 <= n) break;
    }
}

}  // namespace

float vq_distance(const VqVec& a, const VqVec& b) {
    return distance(a, b);
}

void vq_assign(const std::vector<VqVec>& centres, const std::vector<VqVec>& points, std::vector<uint32_t>* owner,
               WorkTeam& team) {
    if (centres.empty()) return;
    CentreIndex index(centres);
    uint32_t m = (uint32_t)centres.size();
    in_pieces(points.size(), kSquaresPerPiece, team, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i++) {
            float d;
            (*owner)[i] = index.nearest(points[i], (*owner)[i] < m ? (*owner)[i] : 0, &d, nullptr);
        }
    });
}

std::vector<VqVec> vq_cluster(const std::vector<VqVec>& points, const std::vector<float>& weights, uint32_t m,
                              WorkTeam& team, std::vector<uint32_t>* owner) {
    owner->assign(points.size(), 0);
    if (m == 0) return {};
    if (points.size() <= m) {
        for (uint32_t i = 0; i < points.size(); i++) (*owner)[i] = i;
        return points;
    }
    // A few times m groups first, merged down to m: the merging sees every
    // pair, the splitting alone only halves.
    std::vector<uint32_t> order;
    std::vector<Group> groups = split_groups(points, weights, (size_t)m * 2, team, &order);
    std::vector<VqVec> centre;
    std::vector<double> weight;
    for (const Group& g : groups) centre.push_back(g.mean()), weight.push_back(g.weight);
    std::vector<uint32_t> into;
    std::vector<VqVec> centres = merge_groups(centre, weight, m, team, &into);
    for (size_t g = 0; g < groups.size(); g++)
        for (size_t i = groups[g].begin; i < groups[g].end; i++) (*owner)[order[i]] = into[g];
    lloyd(points, weights, &centres, owner, team);
    return centres;
}
