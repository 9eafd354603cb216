#include "font_convert.h"
#include "font_geometry.h"
#include "platform.h"

int VEST_convertiInTilemap(FILE* src, FILE* dst) {
    static unsigned char glyphs[kMaxRawLength];
    static unsigned char sheet[kMaxRawLength];

    const FontGeometry* g = nullptr;
    int measured = measureSource(src, geometryByRawLength, &g);
    if (measured != kFontOk) return measured;
    if (fread(glyphs, 1, g->rawLength, src) != g->rawLength) return kFontReadFailed;

    for (size_t i = 0; i < g->rawLength; i++) sheet[sheetPixel(*g, i)] = glyphs[i];

    for (size_t byte = 0; byte < g->tilemapLength; byte++) {
        unsigned char packed = 0;
        for (int bit = 0; bit < 8; bit++)
            if (sheet[byte * 8 + bit] != 0) packed |= (unsigned char)(0x80 >> bit);
        if (plat_fwrite(&packed, 1, 1, dst) != 1) return kFontWriteFailed;
    }
    return kFontOk;
}
