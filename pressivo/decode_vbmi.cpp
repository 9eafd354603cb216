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
        const uint64_t match = _pdep_u64(g[0], kOnes) * 0xFF;  // FF in the bytes of match items
        const uint64_t lens = ((((items & (3 * kOnes)) + kOnes) & match) + kOnes);
        const uint64_t ends = lens * kOnes;  // byte k: where item k ends
        const uint64_t starts = ends - lens;
        const unsigned total = (unsigned)(ends >> 56);
        const uint64_t dists = (((items >> 2) & (0x3F * kOnes)) + kOnes) & match;  // D, 0 for a literal

        // k(j): the item that output byte j belongs to, by a binary search
        // over the starts, all bytes at once.
        const __m512i start_v = _mm512_zextsi128_si512(_mm_cvtsi64_si128((long long)starts));
        __m512i k = _mm512_maskz_mov_epi8(
            _mm512_cmple_epu8_mask(permute(_mm512_set1_epi8(4), start_v), iota), _mm512_set1_epi8(4));
        __m512i probe = _mm512_add_epi8(k, _mm512_set1_epi8(2));
        k = _mm512_mask_mov_epi8(k, _mm512_cmple_epu8_mask(permute(probe, start_v), iota), probe);
        probe = _mm512_add_epi8(k, _mm512_set1_epi8(1));
        k = _mm512_mask_mov_epi8(k, _mm512_cmple_epu8_mask(permute(probe, start_v), iota), probe);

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
