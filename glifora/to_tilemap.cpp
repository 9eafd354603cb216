#include "font_convert.h"
#include "font_geometry.h"
#include "pixel_buffers.h"
#include "platform.h"

int VEST_convertiInTilemap(FILE* src, FILE* dst) {
    const FontGeometry* g = nullptr;
    int measured = measure_source(src, geometry_by_raw_length, &g);
    if (measured != kFontOk) return measured;
    PixelBuffers px;
    if (!px.allocate(g->raw_length)) return kFontNoMemory;
    if (fread(px.glyphs, 1, g->raw_length, src) != g->raw_length) return kFontReadFailed;

    for (size_t i = 0; i < g->raw_length; i++) px.sheet[sheet_pixel(*g, i)] = px.glyphs[i];

    for (size_t byte = 0; byte < g->tilemap_length; byte++) {
        unsigned char packed = 0;
        for (int bit = 0; bit < 8; bit++)
            if (px.sheet[byte * 8 + bit] != 0) packed |= (unsigned char)(0x80 >> bit);
        if (plat_fwrite(&packed, 1, 1, dst) != 1) return kFontWriteFailed;
    }
    return kFontOk;
}
