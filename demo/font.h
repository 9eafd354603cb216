// The sample fonts: the game's two fonts as their 1-bit tilemaps, the
// smaller (eng24.fnt: 16 x 16 cells, 384 glyphs, 12288 bytes) and the larger
// (24.fnt: 24 x 20 cells, 432 glyphs, 25920 bytes).  Each glyph shows its
// own number in hexadecimal over an underline, so a glyph in the wrong cell
// is easy to spot in the raw form.
#ifndef VEST_DEMO_FONT_H
#define VEST_DEMO_FONT_H

#include <cstddef>

#include "bytes.h"

namespace demo {

struct FontShape {
    size_t cellWidth, cellHeight, glyphs;
    size_t rawLength() const { return cellWidth * cellHeight * glyphs; }
    size_t tilemapLength() const { return rawLength() / 8; }
};

constexpr size_t kSheetColumns = 24;  // glyph cells across the sheet
constexpr FontShape kSmallFont = {16, 16, 384};
constexpr FontShape kLargeFont = {24, 20, 432};

constexpr size_t kGlyphSide = 16;
constexpr size_t kGlyphCount = 384;
constexpr size_t kFontRawLength = kGlyphSide * kGlyphSide * kGlyphCount;  // 98304
constexpr size_t kFontTilemapLength = kFontRawLength / 8;                  // 12288

// One byte per pixel, glyph after glyph, each row by row: FF set, 00 clear.
Bytes sampleGlyphs(const FontShape& font);
inline Bytes sampleGlyphs() { return sampleGlyphs(kSmallFont); }

// Raw form to tilemap: glyph g in cell column g mod 24, row g div 24; the
// sheet's pixel rows from the top, 8 pixels a byte, leftmost in the top bit.
// Any nonzero raw byte is a set pixel.  `raw` must be font.rawLength()
// bytes; anything else gives an empty result.
Bytes packTilemap(const Bytes& raw, const FontShape& font);
inline Bytes packTilemap(const Bytes& raw) { return packTilemap(raw, kSmallFont); }

// The raw index of the sheet's pixel (x, y).
size_t rawIndexOfSheetPixel(const FontShape& font, size_t x, size_t y);

}  // namespace demo

#endif
