#include "font_convert.h"
#include "font_geometry.h"
#include "pixel_buffers.h"
#include "platform.h"

int VEST_convertiInRaw(FILE* src, FILE* dst) {
    const FontGeometry* g = nullptr;
    int measured = measure_source(src, geometry_by_tilemap_length, &g);
    if (measured != kFontOk) return measured;
    PixelBuffers px;
    if (!px.allocate(g->raw_length)) return kFontNoMemory;

    // Eight sheet pixels per byte, the leftmost in the top bit.  Exactly the
    // measured length is read, so a file that grows meanwhile cannot overrun
    // the sheet, and one that shrinks is a failed read.
    for (size_t byte = 0; byte < g->tilemap_length; byte++) {
        int c = fgetc(src);
        if (c == EOF) return kFontReadFailed;
        for (int bit = 0; bit < 8; bit++) px.sheet[byte * 8 + bit] = (c & (0x80 >> bit)) ? 0xFF : 0x00;
    }

    for (size_t i = 0; i < g->raw_length; i++) px.glyphs[i] = px.sheet[sheet_pixel(*g, i)];
    if (plat_fwrite(px.glyphs, 1, g->raw_length, dst) != g->raw_length) return kFontWriteFailed;
    return kFontOk;
}
