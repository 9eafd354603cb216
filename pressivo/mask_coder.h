// The greedy coder over bit masks of the window, shared by the vector
// paths.
//
// For a byte q of the block, E(q) has bit i set when the byte 64 - i
// before q equals q's byte.  Candidate d of position p matches L bytes
// when p[k - d] == p[k] for every k < L, that is bit 64 - d of E(p + k);
// so M_L(p) = E(p) & E(p+1) & ... & E(p+L-1) holds every candidate that
// matches L bytes, the longest nonempty M_L gives the length and its
// highest bit the nearest candidate: exactly what the nearest-first scan
// keeps.  E(q) is one 64-byte compare, done once per byte with vectors;
// E is 0 past the data end, so no match runs past it, and bits of
// candidates before the block start are cleared, so none reaches before it.
//
// Each position's item and length are worked out for a stretch of the
// block ahead of the parse, which then follows the lengths.  Internal
// linkage: each path's file compiles its own copy for its instruction set.
#ifndef PRESSIVO_MASK_CODER_H
#define PRESSIVO_MASK_CODER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "group_writer.h"
#include "l62c_layout.h"

namespace {

// The item for a position from E of it and the four bytes after it: the
// match byte, or the literal when no two bytes match; *len: the bytes it
// codes.
inline unsigned char mask_item(const uint64_t* e, unsigned char literal, unsigned char* len) {
    const uint64_t m2 = e[0] & e[1], m3 = m2 & e[2], m4 = m3 & e[3], m5 = m4 & e[4];
    // Without branches: which level is the longest varies from byte to
    // byte.  A level that is empty keeps the one below it.
    const uint64_t keep3 = 0 - (uint64_t)(m3 == 0), keep4 = 0 - (uint64_t)(m4 == 0), keep5 = 0 - (uint64_t)(m5 == 0);
    const uint64_t best = m5 | (keep5 & (m4 | (keep4 & (m3 | (keep3 & m2)))));
    // length - 1, or 0 for a literal
    const unsigned longer = (unsigned)(m2 != 0) + (unsigned)(m3 != 0) + (unsigned)(m4 != 0) + (unsigned)(m5 != 0);
    *len = (unsigned char)(longer + 1);
    const unsigned code = ((unsigned)__builtin_clzll(best | 1) << 2) | (longer - 1);
    return longer != 0 ? (unsigned char)code : literal;
}

// Items and lengths of count positions whose bytes are at bytes, from E
// of them and of the four bytes after them, one at a time.
inline void mask_items(const uint64_t* e, const unsigned char* bytes, size_t count, unsigned char* items,
                       unsigned char* lens) {
    for (size_t j = 0; j < count; j++) items[j] = mask_item(e + j, bytes[j], lens + j);
}

// Path::eq(q): E(q) for a byte with the 64 bytes before it readable;
// Path::items: what mask_items gives, as fast as the path can.
template <class Path>
struct MaskCoder {
    static constexpr size_t kStretch = 2048;

    // E(q) for any q: near the start through a copy with zeros before it.
    static uint64_t e_at(const unsigned char* block, size_t n, size_t q) {
        if (q >= n) return 0;
        if (q >= kWindow) return Path::eq(block + q);
        unsigned char w[2 * kWindow] = {0};
        memcpy(w + kWindow, block, n < kWindow ? n : kWindow);
        return Path::eq(w + kWindow + q) & (q == 0 ? 0 : ~0ull << (kWindow - q));
    }

    // The search at one position, as the scan gives it: the match byte or
    // -1.  Worked out in the stretch of four that the position falls in, so
    // that each position meets the lane of a vector path it would meet
    // when a stretch starts at a multiple of four.
    static int search(const unsigned char* block, size_t pos, size_t n) {
        const size_t a = pos & ~(size_t)3;
        unsigned char items[4], lens[4];
        stretch(block, n, a, n - a < 4 ? n - a : 4, items, lens);
        return lens[pos - a] > 1 ? items[pos - a] : -1;
    }

    // Items and lengths of positions a .. a + count - 1.
    static void stretch(const unsigned char* block, size_t n, size_t a, size_t count, unsigned char* items,
                        unsigned char* lens) {
        uint64_t e[kStretch + kMaxMatch - 1];
        const size_t ne = count + kMaxMatch - 1;
        size_t k = 0;
        for (; k < ne && a + k < kWindow; k++) e[k] = e_at(block, n, a + k);
        const size_t inside = a + ne <= n ? ne : n - a;
        for (; k < inside; k++) e[k] = Path::eq(block + a + k);
        for (; k < ne; k++) e[k] = 0;
        Path::items(e, block + a, count, items, lens);
    }

    static size_t code(const unsigned char* block, size_t n, size_t* pos_io, unsigned char* out, size_t max_groups,
                       size_t* last_items) {
        unsigned char items[kStretch], lens[kStretch];
        size_t a = *pos_io, end = *pos_io;  // the stretch worked out: a .. end - 1
        return write_groups(n, pos_io, out, max_groups, last_items, [&](size_t pos, unsigned char* item) {
            if (pos >= end) {
                a = pos;
                end = n - pos < kStretch ? n : pos + kStretch;
                stretch(block, n, a, end - a, items, lens);
            }
            *item = items[pos - a];
            return (unsigned)lens[pos - a];
        });
    }
};

}  // namespace

#endif
