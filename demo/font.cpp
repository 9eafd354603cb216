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
constexpr size_t kUnderlineFromBottom = 3;
constexpr uint8_t kSet = 0xFF;

void drawDigit(Bytes& raw, const FontShape& f, size_t glyph, size_t left, unsigned digit) {
    for (size_t r = 0; r < 5; r++)
        for (size_t p = 0; p < 3; p++)
            if ((kDigits[digit][r] >> (2 - p)) & 1)
                raw[(glyph * f.cellHeight + kDigitTop + r) * f.cellWidth + left + p] = kSet;
}

}  // namespace

Bytes sampleGlyphs(const FontShape& f) {
    Bytes raw(f.rawLength(), 0);
    const size_t underline = f.cellHeight - kUnderlineFromBottom;
    // Glyph 0 is the blank.
    for (size_t g = 1; g < f.glyphs; g++) {
        drawDigit(raw, f, g, kDigitLeft[0], unsigned(g >> 8) & 15);
        drawDigit(raw, f, g, kDigitLeft[1], unsigned(g >> 4) & 15);
        drawDigit(raw, f, g, kDigitLeft[2], unsigned(g) & 15);
        for (size_t p = 1; p < f.cellWidth - 1; p++) raw[(g * f.cellHeight + underline) * f.cellWidth + p] = kSet;
    }
    return raw;
}

Bytes packTilemap(const Bytes& raw, const FontShape& f) {
    if (raw.size() != f.rawLength()) return Bytes();
    Bytes sheet(f.tilemapLength(), 0);
    const size_t sheetWidth = kSheetColumns * f.cellWidth;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == 0) continue;
        size_t p = i % f.cellWidth;
        size_t r = (i / f.cellWidth) % f.cellHeight;
        size_t g = i / (f.cellWidth * f.cellHeight);
        size_t s = ((g / kSheetColumns) * f.cellHeight + r) * sheetWidth + (g % kSheetColumns) * f.cellWidth + p;
        sheet[s / 8] |= uint8_t(0x80 >> (s % 8));
    }
    return sheet;
}

size_t rawIndexOfSheetPixel(const FontShape& f, size_t x, size_t y) {
    size_t g = (y / f.cellHeight) * kSheetColumns + x / f.cellWidth;
    return (g * f.cellHeight + y % f.cellHeight) * f.cellWidth + x % f.cellWidth;
}

}  // namespace demo
