// The sample font: the smaller of the game's two fonts (16 x 16 cells, 384
// glyphs), as its 1-bit tilemap of 12288 bytes.  Each glyph shows its own
// number in hexadecimal over an underline, so a glyph in the wrong cell is
// easy to spot in the raw form.
#ifndef VEST_DEMO_FONT_H
#define VEST_DEMO_FONT_H

#include <cstddef>

#include "bytes.h"

namespace demo {

constexpr size_t kGlyphSide = 16;
constexpr size_t kGlyphCount = 384;
constexpr size_t kSheetColumns = 24;  // glyph cells across the sheet
constexpr size_t kFontRawLength = kGlyphSide * kGlyphSide * kGlyphCount;  // 98304
constexpr size_t kFontTilemapLength = kFontRawLength / 8;                  // 12288

// One byte per pixel, glyph after glyph, each row by row: FF set, 00 clear.
Bytes sampleGlyphs();

// Raw form to tilemap: glyph g in cell column g mod 24, row g div 24; the
// sheet's pixel rows from the top, 8 pixels a byte, leftmost in the top bit.
// Any nonzero raw byte is a set pixel.  `raw` must be kFontRawLength bytes;
// anything else gives an empty result.
Bytes packTilemap(const Bytes& raw);

}  // namespace demo

#endif
