// Group decoding with 64-byte vectors and byte permutes; this file alone
// is built for AVX-512 (F, BW, VBMI) and runs only where the processor has
// it.  Vectors stay in registers of this leaf code, and the Windows build
// assembles every vector move as unaligned.
//
// A group's output (at most 40 bytes) is worked out all at once: every
// output byte j points at where its value comes from, in a table of the
// 64 bytes before the group followed by the group's own output.  A literal
// points at itself; a match byte D back points D before itself, into the
// history or at an earlier byte of the group.  Following the pointers to
// their ends, doubling the distance covered each round, six rounds reach
// any chain of 40; then one permute takes every value from the history or
// from the literals.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "group_decoders.h"
#include "l62c_layout.h"

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// For four items' lengths less one, three bits each (the first item's
// lowest): byte j is the item (0 to 3) that byte j of their output belongs
// to, for the up to 20 bytes they produce.
struct HalfItems {
    unsigned char k[4096][32];
    constexpr HalfItems() : k() {
        for (unsigned i = 0; i < 4096; i++) {
            unsigned j = 0;
            for (unsigned item = 0; item < 4; item++) {
                const unsigned len = ((i >> (3 * item)) & 7) + 1;
                for (unsigned t = 0; t < len && j < 32; t++) k[i][j++] = (unsigned char)item;
            }
        }
    }
};
constexpr HalfItems kHalfItems;

inline __m512i half_items(uint64_t lengths) {
    return _mm512_maskz_loadu_epi8(0xFFFFFFFFull, kHalfItems.k[lengths]);
}

// Byte j of the result: table[idx[j] & 63].  The zero-masking form with
// every lane selected, whose unused source is defined.
inline __m512i permute(__m512i idx, __m512i table) { return _mm512_maskz_permutexvar_epi8(~0ull, idx, table); }

size_t decode(unsigned char* out, const unsigned char* g, size_t count) {
    unsigned char iota_bytes[64];
    for (int i = 0; i < 64; i++) iota_bytes[i] = (unsigned char)i;
    const __m512i iota = _mm512_loadu_si512(iota_bytes);
    const __m512i self = _mm512_add_epi8(iota, _mm512_set1_epi8(64));  // j's own place in the table
    __m512i history = _mm512_loadu_si512(out - 64);
    size_t pos = 0;
    for (size_t i = 0; i < count; i++, g += kGroupSize) {
        uint64_t items;
        memcpy(&items, g + 1, 8);
        if (g[0] == 0) {
            // Eight literals, common in data that does not repeat: nothing
            // to point at.
            const __m512i bytes = _mm512_zextsi128_si512(_mm_cvtsi64_si128((long long)items));
            memcpy(out + pos, &items, 8);
            pos += kItemsPerGroup;
            history = _mm512_permutex2var_epi8(history, _mm512_add_epi8(iota, _mm512_set1_epi8(8)), bytes);
            continue;
        }
        const uint64_t match = _pdep_u64(g[0], kOnes) * 0xFF;  // FF in the bytes of match items
        const uint64_t lens = ((((items & (3 * kOnes)) + kOnes) & match) + kOnes);
        const uint64_t ends = lens * kOnes;  // byte k: where item k ends
        const unsigned total = (unsigned)(ends >> 56);
        const uint64_t dists = (((items >> 2) & (0x3F * kOnes)) + kOnes) & match;  // D, 0 for a literal

        // k(j): the item that output byte j belongs to, read for each half
        // of the group from the table of its four lengths; the second
        // half's items follow where the first half's output ends.
        const uint64_t codes = lens - kOnes;  // each item's length less one, 0 to 4
        const unsigned first_total = (unsigned)(ends >> 24) & 0xFF;
        const __m512i first = half_items(_pext_u64(codes, 0x07070707ull));
        const __m512i second = half_items(_pext_u64(codes, 0x0707070700000000ull));
        const __m512i moved = permute(_mm512_sub_epi8(iota, _mm512_set1_epi8((char)first_total)), second);
        const __m512i k = _mm512_mask_add_epi8(first, ~0ull << first_total, moved, _mm512_set1_epi8(4));

        const __m512i d = permute(k, _mm512_zextsi128_si512(_mm_cvtsi64_si128((long long)dists)));
        const __m512i literal = permute(k, _mm512_zextsi128_si512(_mm_cvtsi64_si128((long long)items)));
        __m512i from = _mm512_sub_epi8(self, d);
        // Below 64 a pointer has reached the history and stays.
        for (int round = 0; round < 6; round++) from = _mm512_permutex2var_epi8(iota, from, from);
        const __m512i bytes = _mm512_permutex2var_epi8(history, from, literal);
        _mm512_storeu_si512(out + pos, bytes);
        pos += total;
        history = _mm512_permutex2var_epi8(history, _mm512_add_epi8(iota, _mm512_set1_epi8((char)total)), bytes);
    }
    return pos;
}

}  // namespace

const GroupDecoder kVbmiDecoder = {"AVX-512 VBMI", decode};
