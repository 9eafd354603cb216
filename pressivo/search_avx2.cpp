// The 32-byte vector path; this file alone is built for AVX2 and runs only
// where the processor has it.  Its vectors live in registers of leaf code,
// and the Windows build assembles every vector move as unaligned, so no
// spill depends on how the stack is aligned.
#include <immintrin.h>

#include <cstring>

#include "mask_coder.h"
#include "search_paths.h"

namespace {

struct Avx2Path {
    static uint64_t eq(const unsigned char* q) {
        const __m256i b = _mm256_set1_epi8((char)*q);
        const uint32_t lo = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(q - 64)), b));
        const uint32_t hi = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(q - 32)), b));
        return (uint64_t)lo | ((uint64_t)hi << 32);
    }

    // mask_item for four positions at once, one per 64-bit lane.  The
    // leading zeros of the best level come from the exponent of its upper
    // or lower half as a double: a half below 2^52 converts exactly by
    // the 2^52 bias trick.
    static void items(const uint64_t* e, const unsigned char* bytes, size_t count, unsigned char* items,
                      unsigned char* lens) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
        const __m256i bias = _mm256_set1_epi64x(0x4330000000000000);  // 2^52 as a double
        size_t j = 0;
        for (; j + 4 <= count; j += 4) {
            const __m256i* v = (const __m256i*)(e + j);
            const __m256i m2 = _mm256_and_si256(_mm256_loadu_si256(v), _mm256_loadu_si256((const __m256i*)(e + j + 1)));
            const __m256i m3 = _mm256_and_si256(m2, _mm256_loadu_si256((const __m256i*)(e + j + 2)));
            const __m256i m4 = _mm256_and_si256(m3, _mm256_loadu_si256((const __m256i*)(e + j + 3)));
            const __m256i m5 = _mm256_and_si256(m4, _mm256_loadu_si256((const __m256i*)(e + j + 4)));
            const __m256i z2 = _mm256_cmpeq_epi64(m2, zero), z3 = _mm256_cmpeq_epi64(m3, zero);
            const __m256i z4 = _mm256_cmpeq_epi64(m4, zero), z5 = _mm256_cmpeq_epi64(m5, zero);
            __m256i best = _mm256_blendv_epi8(m3, m2, z3);
            best = _mm256_blendv_epi8(m4, best, z4);
            best = _mm256_blendv_epi8(m5, best, z5);
            // length - 1 = 4 minus the empty levels (each -1 in z)
            const __m256i longer = _mm256_add_epi64(_mm256_add_epi64(z2, z3), _mm256_add_epi64(z4, z5));
            const __m256i high = _mm256_srli_epi64(best, 32);
            const __m256i no_high = _mm256_cmpeq_epi64(high, zero);
            const __m256i half = _mm256_blendv_epi8(high, _mm256_and_si256(best, low32), no_high);
            const __m256d as_double = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(half, bias)), _mm256_castsi256_pd(bias));
            const __m256i exponent = _mm256_srli_epi64(_mm256_castpd_si256(as_double), 52);  // 1023 + top bit of half
            // 63 - top bit of best
            const __m256i clz = _mm256_sub_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(1023 + 63), exponent),
                                                 _mm256_andnot_si256(no_high, _mm256_set1_epi64x(32)));
            const __m256i code = _mm256_or_si256(_mm256_slli_epi64(clz, 2), _mm256_add_epi64(longer, _mm256_set1_epi64x(3)));
            uint32_t four;
            memcpy(&four, bytes + j, 4);
            const __m256i literal = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128((int)four));
            const __m256i item = _mm256_blendv_epi8(code, literal, z2);
            const __m256i len = _mm256_add_epi64(longer, _mm256_set1_epi64x(5));
            // item in byte 0 of each lane, length in byte 1; gathered into
            // items a, b, lengths a, b of each 128-bit half
            const __m256i both = _mm256_or_si256(item, _mm256_slli_epi64(len, 8));
            const __m256i gather = _mm256_setr_epi8(0, 8, 1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                    0, 8, 1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
            const __m256i packed = _mm256_shuffle_epi8(both, gather);
            const uint32_t lo = (uint32_t)_mm_cvtsi128_si32(_mm256_castsi256_si128(packed));
            const uint32_t hi = (uint32_t)_mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
            const uint32_t item4 = (lo & 0xFFFF) | (hi << 16);
            const uint32_t len4 = (lo >> 16) | (hi & 0xFFFF0000u);
            memcpy(items + j, &item4, 4);
            memcpy(lens + j, &len4, 4);
        }
        mask_items(e + j, bytes + j, count - j, items + j, lens + j);
    }
};

using Coder = MaskCoder<Avx2Path>;

}  // namespace

const SearchPath kAvx2Search = {"AVX2", Coder::search, Coder::code};
