// Group decoding that every processor runs.
#include <cstdint>
#include <cstring>

#include "group_decoders.h"
#include "l62c_layout.h"

namespace {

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

// No branch per item: a literal and a match both store eight bytes, of
// which the next item overwrites all but the ones it coded.
size_t decode(unsigned char* out, const unsigned char* g, size_t count) {
    unsigned char* p = out;
    for (size_t i = 0; i < count; i++, g += kGroupSize) {
        const unsigned flags = g[0];
        if (flags == 0) {
            memcpy(p, g + 1, kItemsPerGroup);
            p += kItemsPerGroup;
            continue;
        }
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
    }
    return (size_t)(p - out);
}

}  // namespace

const GroupDecoder kPortableDecoder = {"portabile", decode};
