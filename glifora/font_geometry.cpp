#include "font_geometry.h"

#include "font_convert.h"

const FontGeometry* geometryByTilemapLength(long length) {
    for (const FontGeometry& g : kFonts)
        if (length >= 0 && (size_t)length == g.tilemapLength) return &g;
    return nullptr;
}

const FontGeometry* geometryByRawLength(long length) {
    for (const FontGeometry& g : kFonts)
        if (length >= 0 && (size_t)length == g.rawLength) return &g;
    return nullptr;
}

int measureSource(FILE* src, const FontGeometry* (*byLength)(long), const FontGeometry** g) {
    if (fseek(src, 0, SEEK_END) != 0) return kFontReadFailed;
    long length = ftell(src);
    if (length < 0) return kFontReadFailed;
    *g = byLength(length);
    if (*g == nullptr) return kFontWrongLength;
    if (fseek(src, 0, SEEK_SET) != 0) return kFontReadFailed;
    return kFontOk;
}
