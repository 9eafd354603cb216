// The 64-byte vector path; this file alone is built for AVX-512 (F, BW,
// CD, VBMI) and runs only where the processor has it.  Its vectors live in
// registers of leaf code, and the Windows build assembles every vector
// move as unaligned, so no spill depends on how the stack is aligned.
#include <immintrin.h>

#include <cstdint>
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

constexpr size_t kStretch = Coder::kStretch;

// The greedy parse through a window of up to 64 positions whose items and
// lengths are known, without following it item by item: next(j) = j +
// length(j) is composed with itself into next^2, next^4 ... next^32, and
// the m-th position of the parse is next^m(0), put together from the
// powers of two in m, for all m at once.  Positions past the window stand
// for one place, 64, that next keeps.
struct Walk {
    size_t count;  // items of the window's parse
    size_t after;  // the first position of the parse past the window
};

Walk walk(const unsigned char* lens, const unsigned char* items, size_t avail, unsigned char* seq_items,
          unsigned char* seq_match, uint32_t* seq_pos, size_t base) {
    const __mmask64 lanes = avail >= 64 ? ~0ull : (1ull << avail) - 1;
    const __m512i past = _mm512_set1_epi8(64);
    unsigned char iota_bytes[64];
    for (int i = 0; i < 64; i++) iota_bytes[i] = (unsigned char)i;
    const __m512i iota = _mm512_loadu_si512(iota_bytes);
    const __m512i len = _mm512_maskz_loadu_epi8(lanes, lens);
    __m512i next = _mm512_add_epi8(iota, len);
    next = _mm512_mask_mov_epi8(next, ~lanes | _mm512_cmpge_epu8_mask(next, _mm512_set1_epi8((char)avail)), past);
    // lanes whose index has bit r set
    static const uint64_t kBit[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
                                     0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
    __m512i at = _mm512_setzero_si512();
    for (int r = 0; r < 6; r++) {
        at = _mm512_mask2_permutex2var_epi8(next, at, (__mmask64)kBit[r], past);
        next = _mm512_permutex2var_epi8(next, next, past);
    }
    const uint64_t inside = (uint64_t)_mm512_cmplt_epu8_mask(at, past);
    Walk w;
    w.count = (size_t)__builtin_popcountll(inside);
    _mm512_storeu_si512(seq_items, _mm512_maskz_permutexvar_epi8(~0ull, at, _mm512_maskz_loadu_epi8(lanes, items)));
    const __mmask64 match = _mm512_cmpgt_epu8_mask(_mm512_maskz_permutexvar_epi8(~0ull, at, len), _mm512_set1_epi8(1));
    _mm512_storeu_si512(seq_match, _mm512_maskz_mov_epi8(match, _mm512_set1_epi8(1)));
    unsigned char offsets[64];
    _mm512_storeu_si512(offsets, at);
    const __m512i b = _mm512_set1_epi32((int)(uint32_t)base);
    for (int i = 0; i < 4; i++) {
        const __m512i o = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128((const __m128i*)(offsets + 16 * i)));
        _mm512_storeu_si512(seq_pos + 16 * i, _mm512_add_epi32(o, b));
    }
    const size_t last = offsets[w.count - 1];
    w.after = last + lens[last];
    return w;
}

// The flag byte of up to eight items from their 0/1 match bytes.
inline unsigned char flag_byte(const unsigned char* match, size_t items) {
    uint64_t m;
    memcpy(&m, match, 8);
    return (unsigned char)(_pext_u64(m, 0x0101010101010101ull) & ((1u << items) - 1));
}

// The coder of group_coder.h: items and lengths for a stretch ahead, the
// parse through it a window at a time, the groups from the parse.
size_t code(const unsigned char* block, size_t n, size_t* pos_io, unsigned char* out, size_t max_groups,
            size_t* last_items) {
    unsigned char items[kStretch], lens[kStretch];
    // The parse not yet in a group: item, 0/1 match, position.  Fewer than
    // eight wait between windows, and a window adds at most 64.
    unsigned char q_items[8 + 64], q_match[8 + 64];
    uint32_t q_pos[8 + 64];
    size_t q = 0;
    size_t pos = *pos_io, a = pos, end = pos;
    unsigned char* o = out;
    size_t groups = 0;
    for (;;) {
        size_t t = 0;
        for (; q - t >= kItemsPerGroup && groups < max_groups; t += kItemsPerGroup, groups++) {
            *o++ = flag_byte(q_match + t, kItemsPerGroup);
            memcpy(o, q_items + t, kItemsPerGroup);
            o += kItemsPerGroup;
            *last_items = kItemsPerGroup;
        }
        if (groups == max_groups) {
            if (t < q) pos = q_pos[t];  // coded again at the next call
            break;
        }
        q -= t;
        memmove(q_items, q_items + t, q);
        memmove(q_match, q_match + t, q);
        memmove(q_pos, q_pos + t, q * sizeof q_pos[0]);
        if (pos >= n) {
            if (q > 0) {
                *o++ = flag_byte(q_match, q);
                memcpy(o, q_items, q);
                o += q;
                *last_items = q;
            }
            break;
        }
        if (pos >= end) {
            a = pos;
            end = n - pos < kStretch ? n : pos + kStretch;
            Coder::stretch(block, n, a, end - a, items, lens);
        }
        const size_t r = pos - a;
        const Walk w = walk(lens + r, items + r, end - pos < 64 ? end - pos : 64, q_items + q, q_match + q, q_pos + q, pos);
        q += w.count;
        pos += w.after;
    }
    *pos_io = pos;
    return (size_t)(o - out);
}

}  // namespace

const SearchPath kAvx512Search = {"AVX-512", Coder::search, code};
