// The two pixel buffers of one conversion, sheet order and glyph order,
// owned by the call so that conversions on several threads stay apart.
#ifndef GLIFORA_PIXEL_BUFFERS_H
#define GLIFORA_PIXEL_BUFFERS_H

#include <cstdlib>

struct PixelBuffers {
    unsigned char* sheet = nullptr;
    unsigned char* glyphs = nullptr;
    PixelBuffers() = default;
    PixelBuffers(const PixelBuffers&) = delete;
    PixelBuffers& operator=(const PixelBuffers&) = delete;
    ~PixelBuffers() {
        free(sheet);
        free(glyphs);
    }
    // @return false when either buffer of n bytes cannot be had.
    bool allocate(size_t n) {
        sheet = static_cast<unsigned char*>(malloc(n));
        glyphs = static_cast<unsigned char*>(malloc(n));
        return sheet != nullptr && glyphs != nullptr;
    }
};

#endif
