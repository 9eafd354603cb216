#include "layout.h"

#include <algorithm>

namespace {

const uint64_t kMaxAlignment = 2048;

uint64_t align_up(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// A place in the file that the plan lays out: a member holding bytes, or
// the name table (member -1).
struct Region {
    uint64_t offset, size;
    long member;
};

std::vector<Region> regions_of(const Layout& l) {
    std::vector<Region> r;
    for (size_t i = 0; i < l.sizes.size(); i++)
        if (l.sizes[i] > 0) r.push_back({l.offsets[i], l.sizes[i], (long)i});
    if (l.has_names && l.names_size > 0) r.push_back({l.names_offset, l.names_size, -1});
    std::stable_sort(r.begin(), r.end(), [](const Region& a, const Region& b) { return a.offset < b.offset; });
    return r;
}

}  // namespace

uint64_t layout_alignment(const Layout& l) {
    uint64_t a = kMaxAlignment;
    auto fit = [&a](uint64_t v) {
        while (a > 1 && v % a != 0) a /= 2;
    };
    fit(l.header_size);
    for (const Region& r : regions_of(l)) fit(r.offset);
    return a;
}

std::string layout_check(const Layout& l) {
    uint64_t end = l.header_size;
    for (const Region& r : regions_of(l)) {
        if (r.offset > l.file_size || r.size > l.file_size - r.offset) return "un membro esce dal file";
        if (r.offset < end) return "membri sovrapposti";
        end = r.offset + r.size;
    }
    return "";
}

uint64_t skeleton_size(const Layout& l) {
    uint64_t members = 0;
    for (uint64_t s : l.sizes) members += s;
    return l.file_size - members;
}

std::string layout_plan(const Layout& l, const std::vector<uint64_t>& new_sizes, Plan* out) {
    *out = Plan();
    if (new_sizes.size() != l.sizes.size()) return "numero di membri cambiato";
    std::vector<Region> regions = regions_of(l);
    const uint64_t a = l.alignment == 0 ? 1 : l.alignment;
    out->offsets.assign(l.sizes.size(), 0);
    std::vector<Piece>& p = out->pieces;
    p.push_back({Piece::kSkeleton, 0, l.header_size});
    uint64_t skel = l.header_size;  // next unused skeleton byte
    uint64_t pos = l.header_size;   // where the next region goes
    uint64_t prev_end = l.header_size;
    bool prev_changed = false;
    // New positions of the regions, for the empty members laid between them.
    std::vector<uint64_t> shift_at(regions.size());
    for (size_t k = 0; k <= regions.size(); k++) {
        uint64_t next = k < regions.size() ? regions[k].offset : l.file_size;
        uint64_t gap = next - prev_end;
        if (!prev_changed || k == 0) {
            if (gap > 0) p.push_back({Piece::kSkeleton, skel, gap});
            pos += gap;
        } else {
            uint64_t fill = align_up(prev_end, a) - prev_end;
            uint64_t extra = gap >= fill ? gap - fill : gap;
            uint64_t zeros = gap >= fill ? align_up(pos, a) - pos : 0;
            if (k == regions.size() && gap == 0) zeros = 0;  // an unfilled end stays unfilled
            if (zeros > 0) p.push_back({Piece::kZeros, 0, zeros});
            if (extra > 0) p.push_back({Piece::kSkeleton, skel + gap - extra, extra});
            pos += zeros + extra;
        }
        skel += gap;
        if (k == regions.size()) break;
        const Region& r = regions[k];
        shift_at[k] = pos;
        if (r.member < 0) {
            out->names_offset = pos;
            p.push_back({Piece::kNames, skel, r.size});
            skel += r.size;
            pos += r.size;
            prev_changed = false;
        } else {
            uint64_t ns = new_sizes[(size_t)r.member];
            out->offsets[(size_t)r.member] = pos;
            p.push_back({Piece::kMember, (uint64_t)r.member, ns});
            pos += ns;
            prev_changed = ns != r.size;
        }
        prev_end = r.offset + r.size;
    }
    out->total = pos;
    // Empty members put no bytes in the file but are written all the same,
    // so every member passes through the writer once.
    for (size_t i = 0; i < l.sizes.size(); i++)
        if (l.sizes[i] == 0) p.push_back({Piece::kMember, (uint64_t)i, 0});
    // Members that were empty: at the new place of the region that followed
    // them, or kept where they pointed when that was outside the layout.
    for (size_t i = 0; i < l.sizes.size(); i++) {
        if (l.sizes[i] > 0) continue;
        uint64_t o = l.offsets[i];
        if (new_sizes[i] > 0) return "un membro vuoto non può ricevere dati";
        if (o < l.header_size || o > l.file_size) {
            out->offsets[i] = o;
            continue;
        }
        size_t k = 0;
        while (k < regions.size() && regions[k].offset < o) k++;
        uint64_t base = k < regions.size() ? regions[k].offset : l.file_size;
        uint64_t moved = k < regions.size() ? shift_at[k] : out->total;
        // Inside a gap: as far before the next region as it was.
        out->offsets[i] = moved >= base - o ? moved - (base - o) : 0;
    }
    return "";
}
