#include "font.h"

namespace demo {

namespace {

// Hexadecimal digits, 3 pixels wide and 5 high; each row's top bit of three
// is the leftmost pixel.
constexpr uint8_t kDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
};
constexpr size_t kDigitTop = 5;
constexpr size_t kDigitLeft[3] = {2, 6, 10};
constexpr size_t kUnderlineRow = 13;
constexpr uint8_t kSet = 0xFF;

void drawDigit(Bytes& raw, size_t glyph, size_t left, unsigned digit) {
    for (size_t r = 0; r < 5; r++)
        for (size_t p = 0; p < 3; p++)
            if ((kDigits[digit][r] >> (2 - p)) & 1)
                raw[(glyph * kGlyphSide + kDigitTop + r) * kGlyphSide + left + p] = kSet;
}

}  // namespace

Bytes sampleGlyphs() {
    Bytes raw(kFontRawLength, 0);
    // Glyph 0 is the blank.
    for (size_t g = 1; g < kGlyphCount; g++) {
        drawDigit(raw, g, kDigitLeft[0], unsigned(g >> 8) & 15);
        drawDigit(raw, g, kDigitLeft[1], unsigned(g >> 4) & 15);
        drawDigit(raw, g, kDigitLeft[2], unsigned(g) & 15);
        for (size_t p = 1; p < kGlyphSide - 1; p++) raw[(g * kGlyphSide + kUnderlineRow) * kGlyphSide + p] = kSet;
    }
    return raw;
}

Bytes packTilemap(const Bytes& raw) {
    if (raw.size() != kFontRawLength) return Bytes();
    Bytes sheet(kFontTilemapLength, 0);
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == 0) continue;
        size_t p = i % kGlyphSide;
        size_t r = (i / kGlyphSide) % kGlyphSide;
        size_t g = i / (kGlyphSide * kGlyphSide);
        size_t s = (((g / kSheetColumns) * kGlyphSide + r) * kSheetColumns + g % kSheetColumns) * kGlyphSide + p;
        sheet[s / 8] |= uint8_t(0x80 >> (s % 8));
    }
    return sheet;
}

}  // namespace demo
