// The 64-byte vector path; this file alone is built for AVX-512 (F, BW,
// CD) and runs only where the processor has it.  Its vectors live in
// registers of leaf code, and the Windows build assembles every vector
// move as unaligned, so no spill depends on how the stack is aligned.
#include <immintrin.h>

#include <cstring>

#include "mask_coder.h"
#include "search_paths.h"

namespace {

// Every lane: the masked forms of these intrinsics leave no lane undefined.
constexpr __mmask8 kAll = 0xFF;

struct Avx512Path {
    // The whole window in one compare, straight into a mask.
    static uint64_t eq(const unsigned char* q) {
        return (uint64_t)_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(q - 64), _mm512_set1_epi8((char)*q));
    }

    // mask_item for eight positions at once, one per 64-bit lane.
    static void items(const uint64_t* e, const unsigned char* bytes, size_t count, unsigned char* items,
                      unsigned char* lens) {
        const __m512i one = _mm512_set1_epi64(1);
        size_t j = 0;
        for (; j + 8 <= count; j += 8) {
            const __m512i m2 = _mm512_and_si512(_mm512_loadu_si512(e + j), _mm512_loadu_si512(e + j + 1));
            const __m512i m3 = _mm512_and_si512(m2, _mm512_loadu_si512(e + j + 2));
            const __m512i m4 = _mm512_and_si512(m3, _mm512_loadu_si512(e + j + 3));
            const __m512i m5 = _mm512_and_si512(m4, _mm512_loadu_si512(e + j + 4));
            const __mmask8 n2 = _mm512_test_epi64_mask(m2, m2), n3 = _mm512_test_epi64_mask(m3, m3);
            const __mmask8 n4 = _mm512_test_epi64_mask(m4, m4), n5 = _mm512_test_epi64_mask(m5, m5);
            __m512i best = _mm512_mask_mov_epi64(m2, n3, m3);
            best = _mm512_mask_mov_epi64(best, n4, m4);
            best = _mm512_mask_mov_epi64(best, n5, m5);
            // length - 1: one for each nonempty level
            __m512i longer = _mm512_maskz_mov_epi64(n2, one);
            longer = _mm512_mask_add_epi64(longer, n3, longer, one);
            longer = _mm512_mask_add_epi64(longer, n4, longer, one);
            longer = _mm512_mask_add_epi64(longer, n5, longer, one);
            const __m512i code =
                _mm512_or_si512(_mm512_maskz_slli_epi64(kAll, _mm512_lzcnt_epi64(best), 2), _mm512_sub_epi64(longer, one));
            const __m512i literal = _mm512_maskz_cvtepu8_epi64(kAll, _mm_loadl_epi64((const __m128i*)(bytes + j)));
            _mm_storel_epi64((__m128i*)(items + j), _mm512_maskz_cvtepi64_epi8(kAll, _mm512_mask_mov_epi64(literal, n2, code)));
            _mm_storel_epi64((__m128i*)(lens + j), _mm512_maskz_cvtepi64_epi8(kAll, _mm512_add_epi64(longer, one)));
        }
        mask_items(e + j, bytes + j, count - j, items + j, lens + j);
    }
};

using Coder = MaskCoder<Avx512Path>;

}  // namespace

const SearchPath kAvx512Search = {"AVX-512", Coder::search, Coder::code};
