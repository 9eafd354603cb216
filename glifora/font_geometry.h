// The two font geometries and the place of each pixel in the sheet.
#ifndef GLIFORA_FONT_GEOMETRY_H
#define GLIFORA_FONT_GEOMETRY_H

#include <cstddef>
#include <cstdio>

// The sheet is always this many glyph cells wide.
constexpr size_t kCellsPerRow = 24;

struct FontGeometry {
    size_t tilemap_length;  // bytes of the 1-bit sheet
    size_t raw_length;      // bytes of the one-byte-per-pixel form
    size_t cell_width;
    size_t cell_height;
};

// eng24.fnt (16 × 16 cells, 384 glyphs) and 24.fnt (24 × 20 cells, 432 glyphs).
inline constexpr FontGeometry kFonts[] = {
    {12288, 98304, 16, 16},
    {25920, 207360, 24, 20},
};

// The geometry whose tilemap (or raw form) has this length, or nullptr.
const FontGeometry* geometry_by_tilemap_length(long long length);
const FontGeometry* geometry_by_raw_length(long long length);

// Measures src and takes the geometry that by_length gives for its length,
// leaving src at its start.  @return kFontOk with *g set, kFontWrongLength,
// or kFontReadFailed (seek or length query failed).
int measure_source(FILE* src, const FontGeometry* (*by_length)(long long), const FontGeometry** g);

// Sheet pixel (counted row by row across the sheet) that raw byte i shows.
inline size_t sheet_pixel(const FontGeometry& g, size_t i) {
    size_t w = g.cell_width, h = g.cell_height;
    size_t p = i % w;
    size_t r = (i / w) % h;
    size_t glyph = i / (w * h);
    return (((glyph / kCellsPerRow) * h + r) * kCellsPerRow + glyph % kCellsPerRow) * w + p;
}

#endif
