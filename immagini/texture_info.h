// Where everything of a texture lies: the headers, the pixel and data
// formats, the size, the codebook and every mipmap level.
#ifndef VEST_IMMAGINI_TEXTURE_INFO_H
#define VEST_IMMAGINI_TEXTURE_INFO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the texels of one level follow each other in the data.
enum class TexelOrder {
    Twiddled,      // square, bits of x and y interleaved
    TwiddledRect,  // squares of the shorter side one after the other, each twiddled
    Linear,        // row by row
};

// The colour words of a texture or of its palette.
enum class ColourFormat { Argb1555, Rgb565, Argb4444, Yuv422, Argb8888 };

struct TextureLevel {
    uint32_t side = 0;    // mipmap levels are square
    size_t offset = 0;    // from the start of the file
    size_t size = 0;      // bytes
};

struct TextureInfo {
    size_t pvrt = 0;          // offset of the PVRT tag
    size_t end = 0;           // one past the last byte the PVRT chunk claims
    uint8_t pixel_format = 0;
    uint8_t data_format = 0;
    uint32_t width = 0, height = 0;
    ColourFormat colour = ColourFormat::Argb1555;  // of the words (not used with palettes)
    int index_bits = 0;       // 4 or 8 for palette textures, else 0
    bool vq = false;
    size_t codebook_offset = 0;
    uint32_t codebook_entries = 0;  // 4 words each
    TexelOrder order = TexelOrder::Twiddled;
    // The top level first, then the mipmaps down to 1 × 1 (just the top
    // level when there are none).
    std::vector<TextureLevel> levels;
    // What is wrong with a texture that is read all the same ("" for nothing).
    std::string warning;
};

// Reads and checks the headers: the chunk must lie inside the n bytes, the
// formats must be known, the size must suit the data format and every level
// must lie inside the chunk (or, for a length that counts the chunk's own
// head, inside the file, with a warning).  @return 0, or 1 with the reason in *err.
int read_texture_info(const uint8_t* tex, size_t n, TextureInfo* info, std::string* err);

#endif
