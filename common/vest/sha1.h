// SHA-1 (FIPS 180-4), the digest patch tools show beside the CRC-32 of a
// file; taken piece by piece.  Used to tell one version of a file from
// another, not for security.
#ifndef VEST_COMMON_SHA1_H
#define VEST_COMMON_SHA1_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class Sha1 {
public:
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
            compress(block_);
            fill_ = 0;
        }
        for (; n >= 64; p += 64, n -= 64) compress(p);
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
