// Conversion of the two fonts between the 1-bit tile sheet and raw form.
#ifndef GLIFORA_FONT_CONVERT_H
#define GLIFORA_FONT_CONVERT_H

#include <cstdio>

// Each call owns its pixel buffers, so conversions may run on several
// threads at once.

// What a conversion came to; the entry function turns each into its message.
enum FontResult {
    kFontOk = 0,
    kFontNoMemory = -1,    // a pixel buffer could not be allocated
    kFontWrongLength = 1,  // the source's length belongs to neither font
    kFontReadFailed = 2,   // a seek, length query or read of the source failed
    kFontWriteFailed = 3,  // a write of the destination failed
};

// Tilemap to raw: src (binary, 12288 or 25920 bytes) becomes one byte per
// pixel in glyph order, FF for a set bit and 00 for a clear one, in dst
// (binary, empty), written in one piece.
// @return a FontResult; after a failure dst holds partial output.
int VEST_convertiInRaw(FILE* src, FILE* dst);

// Raw to tilemap: src (binary, 98304 or 207360 bytes) becomes the 1-bit
// sheet in dst, any nonzero byte counting as a set pixel.
// @return a FontResult; after a failure dst holds partial output.
int VEST_convertiInTilemap(FILE* src, FILE* dst);

#endif
