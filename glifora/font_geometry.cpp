#include "font_geometry.h"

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
