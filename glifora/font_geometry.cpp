#include "font_geometry.h"

#include "font_convert.h"
#include "platform.h"

const FontGeometry* geometry_by_tilemap_length(long long length) {
    for (const FontGeometry& g : kFonts)
        if (length >= 0 && (size_t)length == g.tilemap_length) return &g;
    return nullptr;
}

const FontGeometry* geometry_by_raw_length(long long length) {
    for (const FontGeometry& g : kFonts)
        if (length >= 0 && (size_t)length == g.raw_length) return &g;
    return nullptr;
}

int measure_source(FILE* src, const FontGeometry* (*by_length)(long long), const FontGeometry** g) {
    const long long length = plat_seek_end(src);
    if (length < 0) return kFontReadFailed;
    *g = by_length(length);
    if (*g == nullptr) return kFontWrongLength;
    if (fseek(src, 0, SEEK_SET) != 0) return kFontReadFailed;
    return kFontOk;
}
