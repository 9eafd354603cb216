#include "font_convert.h"
#include "font_geometry.h"
#include "platform.h"

int VEST_convertiInRaw(FILE* src, FILE* dst) {
    static unsigned char sheet[kMaxRawLength];
    static unsigned char glyphs[kMaxRawLength];

    const FontGeometry* g = nullptr;
    int measured = measureSource(src, geometryByTilemapLength, &g);
    if (measured != kFontOk) return measured;

    // Eight sheet pixels per byte, the leftmost in the top bit.  Exactly the
    // measured length is read, so a file that grows meanwhile cannot overrun
    // the sheet, and one that shrinks is a failed read.
    for (size_t byte = 0; byte < g->tilemapLength; byte++) {
        int c = fgetc(src);
        if (c == EOF) return kFontReadFailed;
        for (int bit = 0; bit < 8; bit++) sheet[byte * 8 + bit] = (c & (0x80 >> bit)) ? 0xFF : 0x00;
    }

    for (size_t i = 0; i < g->rawLength; i++) glyphs[i] = sheet[sheetPixel(*g, i)];
    if (plat_fwrite(glyphs, 1, g->rawLength, dst) != g->rawLength) return kFontWriteFailed;
    return kFontOk;
}
