// The fonts' tilemaps as images of their sheets: the tilemap already holds
// the sheet row by row, a bit per pixel, so each bit is one pixel.
#include <cstdio>

#include "font_geometry.h"
#include "immagini.h"

namespace {

int fail(std::string* err, const std::string& msg) {
    if (err != nullptr) *err = msg;
    return 1;
}

uint32_t sheet_width(const FontGeometry& g) { return (uint32_t)(kCellsPerRow * g.cell_width); }
uint32_t sheet_height(const FontGeometry& g) { return (uint32_t)(g.tilemap_length * 8 / sheet_width(g)); }

// Brighter than half, a transparent pixel counting as black.
bool is_set(const uint8_t* p, int channels) {
    if (channels == 1) return p[0] * 2 > 255;
    uint32_t luma = (p[0] * 299u + p[1] * 587u + p[2] * 114u + 500) / 1000;
    return luma * p[3] * 2 > 255u * 255u;
}

// The geometry of the font whose tilemap has n bytes, or nullptr.
const FontGeometry* font_geometry(size_t n) {
    for (const FontGeometry& g : kFonts) {
        if (g.tilemap_length == n) return &g;
    }
    return nullptr;
}

}  // namespace

bool is_font_size(size_t n) { return font_geometry(n) != nullptr; }

int font_to_image(const uint8_t* font, size_t n, Image* out) {
    const FontGeometry* g = font_geometry(n);
    if (g == nullptr || font == nullptr) return 1;
    out->width = sheet_width(*g);
    out->height = sheet_height(*g);
    out->channels = 1;
    out->pixels.resize(n * 8);
    for (size_t s = 0; s < n * 8; s++) out->pixels[s] = (font[s / 8] >> (7 - s % 8) & 1) ? 255 : 0;
    return 0;
}

int image_to_font(const Image& img, size_t font_size, std::vector<uint8_t>* out, std::string* err) {
    const FontGeometry* g = font_geometry(font_size);
    if (g == nullptr) {
        char msg[96];
        snprintf(msg, sizeof msg, "%zu byte non è la lunghezza di nessuno dei due font", font_size);
        return fail(err, msg);
    }
    if (img.width != sheet_width(*g) || img.height != sheet_height(*g)) {
        char msg[160];
        snprintf(msg, sizeof msg, "L'immagine è di %ux%u pixel, ma il font è di %ux%u pixel", (unsigned)img.width,
                 (unsigned)img.height, (unsigned)sheet_width(*g), (unsigned)sheet_height(*g));
        return fail(err, msg);
    }
    if ((img.channels != 1 && img.channels != 4) || img.pixels.size() != font_size * 8 * img.channels)
        return fail(err, "L'immagine non ha un numero di canali o di pixel valido");
    out->assign(font_size, 0);
    for (size_t s = 0; s < font_size * 8; s++)
        if (is_set(&img.pixels[s * img.channels], img.channels)) (*out)[s / 8] |= (uint8_t)(0x80 >> (s % 8));
    return 0;
}
