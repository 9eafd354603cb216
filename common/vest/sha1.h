// SHA-1 (FIPS 180-4), the digest patch tools show beside the CRC-32 of a
// file; taken piece by piece.  Used to tell one version of a file from
// another, not for security.
#ifndef VEST_COMMON_SHA1_H
#define VEST_COMMON_SHA1_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The processor's SHA instructions where it has them (x86-64: SHA-NI), found
// at run time; the portable rounds elsewhere.
#if defined(__x86_64__) && defined(__GNUC__)
#define VEST_SHA1_NI 1
#include <cpuid.h>
#include <immintrin.h>

// SHA (leaf 7, EBX bit 29) and SSE4.1 (leaf 1, ECX bit 19), asked once.
inline bool vest_cpu_has_sha() {
    static const bool kHas = [] {
        unsigned a, b, c, d;
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 19))) return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 29)) != 0;
    }();
    return kHas;
}
#endif

class Sha1 {
public:
    // portable: the plain rounds even where the processor has its own.
    explicit Sha1(bool portable = false) {
#ifdef VEST_SHA1_NI
        ni_ = !portable && vest_cpu_has_sha();
#else
        (void)portable;
#endif
    }
    void add(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        total_ += n;
        if (fill_ > 0) {
            size_t take = n < 64 - fill_ ? n : 64 - fill_;
            memcpy(block_ + fill_, p, take);
            fill_ += take;
            p += take;
            n -= take;
            if (fill_ < 64) return;
            blocks(block_, 1);
            fill_ = 0;
        }
        blocks(p, n / 64);
        p += n / 64 * 64;
        n %= 64;
        memcpy(block_, p, n);
        fill_ = n;
    }
    // The digest as 40 lowercase hex digits; the object is spent after it.
    std::string hex() {
        uint64_t bits = total_ * 8;
        unsigned char pad[72] = {0x80};
        size_t padding = (fill_ < 56 ? 56 - fill_ : 120 - fill_);
        for (int i = 0; i < 8; i++) pad[padding + i] = (unsigned char)(bits >> (56 - 8 * i));
        add(pad, padding + 8);
        static const char kDigits[] = "0123456789abcdef";
        std::string s;
        for (uint32_t w : h_)
            for (int shift = 28; shift >= 0; shift -= 4) s += kDigits[(w >> shift) & 15];
        return s;
    }

private:
    void blocks(const unsigned char* p, size_t count) {
#ifdef VEST_SHA1_NI
        if (ni_) {
            blocks_ni(p, count);
            return;
        }
#endif
        for (; count > 0; count--, p += 64) compress(p);
    }
#ifdef VEST_SHA1_NI
    // Four rounds an instruction; the message schedule in four registers
    // that take turns.  Group g is rounds 4g to 4g + 3.
    __attribute__((target("sha,sse4.1"))) void blocks_ni(const unsigned char* p, size_t count) {
        const __m128i mask = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
        __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h_)), 0x1B);
        __m128i e0 = _mm_set_epi32((int)h_[4], 0, 0, 0), e1;
        for (; count > 0; count--, p += 64) {
            const __m128i abcd_saved = abcd, e_saved = e0;
            __m128i m[4];
            for (int i = 0; i < 4; i++)
                m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask);
            e0 = _mm_add_epi32(e0, m[0]);
            e1 = abcd;
            abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
#define VEST_SHA1_GROUP(g, f)                                                        \
    {                                                                                \
        __m128i& ea = (g) % 2 == 0 ? e0 : e1;                                        \
        __m128i& eb = (g) % 2 == 0 ? e1 : e0;                                        \
        ea = _mm_sha1nexte_epu32(ea, m[(g) % 4]);                                    \
        eb = abcd;                                                                   \
        if ((g) >= 3 && (g) <= 18) m[((g) + 1) % 4] = _mm_sha1msg2_epu32(m[((g) + 1) % 4], m[(g) % 4]); \
        abcd = _mm_sha1rnds4_epu32(abcd, ea, f);                                     \
        if ((g) <= 16) m[((g) + 3) % 4] = _mm_sha1msg1_epu32(m[((g) + 3) % 4], m[(g) % 4]); \
        if ((g) >= 2 && (g) <= 17) m[((g) + 2) % 4] = _mm_xor_si128(m[((g) + 2) % 4], m[(g) % 4]); \
    }
            VEST_SHA1_GROUP(1, 0) VEST_SHA1_GROUP(2, 0) VEST_SHA1_GROUP(3, 0) VEST_SHA1_GROUP(4, 0)
            VEST_SHA1_GROUP(5, 1) VEST_SHA1_GROUP(6, 1) VEST_SHA1_GROUP(7, 1) VEST_SHA1_GROUP(8, 1) VEST_SHA1_GROUP(9, 1)
            VEST_SHA1_GROUP(10, 2) VEST_SHA1_GROUP(11, 2) VEST_SHA1_GROUP(12, 2) VEST_SHA1_GROUP(13, 2)
            VEST_SHA1_GROUP(14, 2) VEST_SHA1_GROUP(15, 3) VEST_SHA1_GROUP(16, 3) VEST_SHA1_GROUP(17, 3)
            VEST_SHA1_GROUP(18, 3) VEST_SHA1_GROUP(19, 3)
#undef VEST_SHA1_GROUP
            e0 = _mm_sha1nexte_epu32(e0, e_saved);
            abcd = _mm_add_epi32(abcd, abcd_saved);
        }
        abcd = _mm_shuffle_epi32(abcd, 0x1B);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(h_), abcd);
        h_[4] = (uint32_t)_mm_extract_epi32(e0, 3);
    }
    bool ni_ = false;
#endif
    static uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
    void compress(const unsigned char* p) {
        uint32_t w[80];
        for (int i = 0; i < 16; i++)
            w[i] = ((uint32_t)p[4 * i] << 24) | ((uint32_t)p[4 * i + 1] << 16) | ((uint32_t)p[4 * i + 2] << 8) | p[4 * i + 3];
        for (int i = 16; i < 80; i++) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
        for (int i = 0; i < 80; i++) {
            uint32_t f, k;
            if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rol(b, 30);
            b = a;
            a = t;
        }
        h_[0] += a;
        h_[1] += b;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
    }

    uint32_t h_[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    unsigned char block_[64];
    size_t fill_ = 0;
    uint64_t total_ = 0;
};

#endif
