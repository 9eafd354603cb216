// PNG files and textures as the end-to-end tests read and write them,
// apart from the workbench's own reading: an image is RGBA, red first.
// Included by one file of a test program only: it holds the PNG reader
// and writer themselves.
#ifndef OFFICINA_E2E_PNG_H
#define OFFICINA_E2E_PNG_H

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e_pixels.h"

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

// An empty picture when the bytes are no PNG.
inline Picture decode_png(const std::string& png) {
    Picture im;
    int comp = 0;
    unsigned char* px = stbi_load_from_memory((const unsigned char*)png.data(), (int)png.size(), &im.w, &im.h, &comp, 4);
    if (px != nullptr) {
        im.rgba.assign(px, px + (size_t)im.w * im.h * 4);
        stbi_image_free(px);
    }
    return im;
}

inline void append_png_bytes(void* ctx, void* data, int size) {
    ((std::string*)ctx)->append((const char*)data, (size_t)size);
}

// The picture saved by another writer than the workbench's, as an editor
// would: grey (comp 1, the red channel), RGB (3) or RGBA (4).
inline std::string encode_png(const Picture& im, int comp = 4) {
    std::vector<unsigned char> px;
    for (size_t i = 0; i < (size_t)im.w * im.h; i++)
        for (int k = 0; k < comp; k++) px.push_back(im.rgba[i * 4 + (comp == 1 ? 0 : k)]);
    std::string out;
    stbi_write_png_to_func(append_png_bytes, &out, im.w, im.h, comp, px.data(), im.w * comp);
    return out;
}

inline uint32_t pixel(const Picture& im, int x, int y) {
    const unsigned char* q = &im.rgba[((size_t)y * im.w + x) * 4];
    return (uint32_t)q[0] << 24 | q[1] << 16 | q[2] << 8 | q[3];
}

inline void set_pixel(Picture& im, int x, int y, uint32_t rgba) {
    for (int k = 0; k < 4; k++) im.rgba[((size_t)y * im.w + x) * 4 + k] = (unsigned char)(rgba >> (24 - 8 * k));
}

// Sample s of a font's tile map: one bit a pixel, the first in the top bit.
inline bool font_bit(const std::string& tilemap, size_t s) { return ((unsigned char)tilemap[s / 8] >> (7 - s % 8)) & 1; }

inline uint32_t u16_at(const std::string& s, size_t at) { return (unsigned char)s[at] | (unsigned char)s[at + 1] << 8; }

// A 128 x 128 VQ texture: each index picks four codebook texels, top left,
// bottom left, top right, bottom right.
inline Picture decode_vq(const std::string& t) {
    Picture im;
    im.w = im.h = 128;
    im.rgba.resize(128 * 128 * 4);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            const unsigned idx = (unsigned char)t[16 + 2048 + twiddle(x / 2, y / 2)];
            set_pixel(im, x, y, expand16(0x01, u16_at(t, 16 + 8 * idx + 2 * ((x & 1) << 1 | (y & 1)))));
        }
    return im;
}

#endif
