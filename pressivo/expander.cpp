#include "expander.h"

#include <cstring>

namespace {

inline void copy8(unsigned char* to, const unsigned char* from) {
    uint64_t v;
    memcpy(&v, from, 8);
    memcpy(to, &v, 8);
}

// Appends the bytes of a match D back.  From D = 5 on the L <= 5 bytes all
// lie before the end of the buffer, so one 8-byte load ahead of the store
// gives them; the bytes stored past L are overwritten by the next items or
// never handed on.  Nearer matches overlap what they produce and go byte by
// byte, as the format defines the copy.
inline void put_match(unsigned char* p, unsigned char b) {
    const unsigned len = match_length(b);
    const unsigned back = match_distance(b);
    if (back >= kMaxMatch) {
        copy8(p, p - back);
    } else {
        for (unsigned i = 0; i < len; i++) p[i] = p[(ptrdiff_t)i - (ptrdiff_t)back];
    }
}

bool flush_if_full(Expansion* x) {
    if (x->fill <= kFlushAbove) return true;
    return expansion_flush(x);
}

// The eight bytes a match byte's copy begins with: the bytes D back, and
// for D < 5, where the copy overlaps what it produces, those D bytes
// repeated.  Indexed by the match byte's distance field.
struct Pattern {
    uint64_t keep;    // the D bytes
    uint64_t repeat;  // times this spreads them along the word
};
constexpr Pattern pattern(unsigned d) {
    return d >= kMaxMatch ? Pattern{~0ull, 1}
                          : Pattern{(1ull << (8 * d)) - 1,
                                    d == 1 ? 0x0101010101010101ull
                                           : d == 2 ? 0x0001000100010001ull : d == 3 ? 0x0001000001000001ull : 0x0000000100000001ull};
}
struct Patterns {
    Pattern p[64];
    constexpr Patterns() : p() {
        for (unsigned i = 0; i < 64; i++) p[i] = pattern(i + 1);
    }
};
constexpr Patterns kPatterns;

// One group whose eight items may all be decoded: the whole group is in
// hand and even eight longest matches stay below expanded_length.  No
// branch per item: a literal and a match both store eight bytes, of which
// the next item overwrites all but the ones it coded.
inline size_t decode_full_group(unsigned char* p, const unsigned char* g) {
    const unsigned flags = g[0];
    if (flags == 0) {
        copy8(p, g + 1);
        return kItemsPerGroup;
    }
    unsigned char* start = p;
    for (size_t k = 0; k < kItemsPerGroup; k++) {
        const uint64_t b = g[1 + k];
        const uint64_t is_match = 0 - (uint64_t)((flags >> k) & 1u);  // all ones for a match
        const Pattern& pat = kPatterns.p[b >> 2];
        uint64_t v;
        memcpy(&v, p - ((b >> 2) + 1), 8);
        v = (v & pat.keep) * pat.repeat;
        v = (v & is_match) | (b & ~is_match);
        memcpy(p, &v, 8);
        p += 1 + (is_match & ((b & 3u) + kMinMatch - 1));
    }
    return (size_t)(p - start);
}

}  // namespace

void expansion_start(Expansion* x, uint32_t expanded_length, ExpandSink sink) {
    x->sink = sink;
    x->expanded_length = expanded_length;
    x->produced = 0;
    x->group_bytes = 0;
    x->undecoded = 0;
    x->finished = expanded_length == 0;
    x->fill = kWindow;
    memset(x->stage, 0, kWindow);
}

bool expansion_feed(Expansion* x, const unsigned char* data, size_t n) {
    if (x->finished) return true;
    if (n == 0) {
        x->undecoded = 0;
        x->finished = true;
        return true;
    }
    const uint64_t fast_below = x->expanded_length >= kItemsPerGroup * kMaxMatch
                                    ? (uint64_t)x->expanded_length - kItemsPerGroup * kMaxMatch
                                    : 0;
    size_t at = 0;
    while (at < n) {
        const unsigned char* g = data + at;
        const size_t got = n - at < kGroupSize ? n - at : kGroupSize;
        at += got;
        x->group_bytes += got;
        if (got == kGroupSize && x->produced < fast_below) {
            const size_t added = decode_full_group(x->stage + x->fill, g);
            x->fill += added;
            x->produced += added;
            x->undecoded = 0;
        } else {
            const size_t items = got - 1;  // a group cut short holds what it holds
            size_t k = 0;
            while (k < items) {
                const unsigned char b = g[1 + k];
                unsigned char* p = x->stage + x->fill;
                if ((g[0] >> k) & 1u) {
                    put_match(p, b);
                    x->fill += match_length(b);
                    x->produced += match_length(b);
                } else {
                    *p = b;
                    x->fill += 1;
                    x->produced += 1;
                }
                k++;
                if (x->produced >= x->expanded_length) break;
            }
            x->undecoded = (uint32_t)(items - k);
            if (x->produced >= x->expanded_length) x->finished = true;
        }
        if (!flush_if_full(x)) return false;
        if (x->finished) return true;
        // A group cut short can only be the last of the file: the next
        // read finds nothing.
        if (got < kGroupSize) {
            x->finished = true;
            return true;
        }
    }
    return true;
}

bool expansion_flush(Expansion* x) {
    const size_t n = x->fill - kWindow;
    if (n == 0) return true;
    if (!x->sink.write(x->sink.ctx, x->stage + kWindow, n)) return false;
    memmove(x->stage, x->stage + x->fill - kWindow, kWindow);
    x->fill = kWindow;
    return true;
}
