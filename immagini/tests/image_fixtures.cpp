#include "image_fixtures.h"

#include <cstring>

namespace it {

namespace {

void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(v >> s));
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void chunk(Bytes& png, const char* type, const Bytes& body) {
    Bytes c = png_chunk(type, body);
    png.insert(png.end(), c.begin(), c.end());
}

// A zlib stream of stored blocks.
Bytes zlib_stored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t len = raw.size() - at < 65535 ? raw.size() - at : 65535;
        bool last = at + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((uint8_t)len), z.push_back((uint8_t)(len >> 8));
        z.push_back((uint8_t)~len), z.push_back((uint8_t)(~len >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + len);
        at += len;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    be32(z, b << 16 | a);
    return z;
}

}  // namespace

Bytes png_chunk(const char* type, const Bytes& body) {
    Bytes c;
    be32(c, (uint32_t)body.size());
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    c.insert(c.end(), typed.begin(), typed.end());
    be32(c, crc32(typed.data(), typed.size()));
    return c;
}

Bytes make_png(uint32_t w, uint32_t h, int bit_depth, int colour_type, const std::vector<Bytes>& rows,
               const Bytes& plte, const Bytes& trns) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {(uint8_t)bit_depth, (uint8_t)colour_type, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (!plte.empty()) chunk(png, "PLTE", plte);
    if (!trns.empty()) chunk(png, "tRNS", trns);
    Bytes raw;
    for (const Bytes& r : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    return png;
}

Bytes make_pvpl(uint16_t format, const std::vector<uint16_t>& words) {
    uint32_t len = (uint32_t)(8 + words.size() * 2);
    Bytes p = {'P', 'V', 'P', 'L', (uint8_t)len, (uint8_t)(len >> 8), 0, 0, (uint8_t)format, 0, 0, 0, 0, 0,
               (uint8_t)words.size(), (uint8_t)(words.size() >> 8)};
    for (uint16_t w : words) p.push_back((uint8_t)w), p.push_back((uint8_t)(w >> 8));
    return p;
}

Bytes noise(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b[i] = (uint8_t)(x >> 7);
    }
    return b;
}

}  // namespace it
