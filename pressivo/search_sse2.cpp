// The 16-byte vector path: every x86-64 processor has SSE2.
#include <emmintrin.h>

#include "mask_coder.h"
#include "search_paths.h"

namespace {

struct Sse2Path {
    static uint64_t eq(const unsigned char* q) {
        const __m128i b = _mm_set1_epi8((char)*q);
        uint64_t bits = 0;
        for (int j = 0; j < 4; j++) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(q - 64 + 16 * j));
            bits |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)) << (16 * j);
        }
        return bits;
    }
    static void items(const uint64_t* e, const unsigned char* bytes, size_t count, unsigned char* items,
                      unsigned char* lens) {
        mask_items(e, bytes, count, items, lens);
    }
};

using Coder = MaskCoder<Sse2Path>;

}  // namespace

const SearchPath kSse2Search = {"SSE2", Coder::search, Coder::code};
