// Images of the game's graphics: PNG files, textures (GBIX/PVRT) in every
// pixel and data format, the two fonts as sheets, and PVMH packs as
// containers of textures.  Everything works on bytes in memory, keeps no
// state between calls and never throws; a failure returns nonzero with an
// Italian message in *err.
#ifndef VEST_IMMAGINI_H
#define VEST_IMMAGINI_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pixels row by row from the top, each row from the left; channels 1 is
// grey, 4 is R G B A, one byte each.
struct Image {
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;
};

// The largest side png_decode accepts; textures and fonts are far smaller.
constexpr uint32_t kPngMaxSide = 4096;

// Any PNG an editor saves (grey, grey with alpha, RGB, RGBA, palette; 8 or
// 16 bits per channel): grey comes out as 1 channel, everything else as
// RGBA, 16-bit samples keep their high byte.  The size is read and checked
// before anything is decoded.
int png_decode(const uint8_t* data, size_t n, Image* out, std::string* err);
// The size a PNG declares, without decoding it.
int png_size(const uint8_t* data, size_t n, uint32_t* width, uint32_t* height, std::string* err);
// img (1 or 4 channels) as a PNG; the same image always gives the same bytes.
int png_encode(const Image& img, std::vector<uint8_t>* out);

// A texture (GBIX block optional, PVRT header at 0 or after it) as its top
// level: RGBA for the direct-colour and VQ formats; for the palette formats
// RGBA through palette (a PVPL file's bytes) when given, else grey whose
// value is the palette index.
int texture_to_image(const uint8_t* tex, size_t n, const uint8_t* palette, size_t pn, Image* out, std::string* err);

// What is wrong with a texture that texture_to_image reads all the same,
// in Italian ("" when nothing is, or when it is not read at all): a PVRT
// length that counts its own 8-byte head.  image_to_texture keeps such
// bytes as they are.
std::string texture_warning(const uint8_t* tex, size_t n);

// What image_to_texture did: pixels of a palette texture whose colour has no
// entry in the palette and took the nearest one; PSNR in dB of the new top
// level against the edited image (+infinity when they are equal).
struct TextureStats {
    uint64_t pixels_mapped_to_nearest = 0;
    double psnr = 0;
};
// The edited image (the size of orig's top level) as a texture in orig's
// formats: the headers kept, mipmaps rebuilt from the new top level, VQ
// textures given a new codebook.  An image equal to orig's own gives orig's
// bytes.  stats may be null.
int image_to_texture(const uint8_t* orig, size_t n, const Image& edited, const uint8_t* palette, size_t pn,
                     std::vector<uint8_t>* out, TextureStats* stats, std::string* err);

// True for the lengths of the two fonts' tilemaps.
bool is_font_size(size_t n);
// The font's sheet as the tilemap lays it out: grey, 255 for a set pixel,
// 0 for a clear one.  @return nonzero when n is no font's length.
int font_to_image(const uint8_t* font, size_t n, Image* out);
// The sheet back to the tilemap of font_size bytes: a pixel brighter than
// half is set.
int image_to_font(const Image& img, size_t font_size, std::vector<uint8_t>* out, std::string* err);

// One texture chunk of a PVMH pack: its stored name and where its bytes lie.
struct PvmhEntry {
    std::string name;
    uint64_t offset = 0, size = 0;
};
// The pack's textures: the game's fixed slots when every slot holds its
// texture, else the chunks one after the other by their own lengths.
int pvmh_entries(const uint8_t* pack, size_t n, std::vector<PvmhEntry>* out, std::string* err);
// The pack with textures[i] written over entry i (same order, one per
// entry; an empty one leaves its entry as it is), every other byte as it
// was.  A texture longer than its entry is refused; a shorter one leaves
// zeros after it up to the entry's end.
int pvmh_rebuild(const uint8_t* pack, size_t n, const std::vector<std::vector<uint8_t>>& textures,
                 std::vector<uint8_t>* out, std::string* err);

#endif
