// Tilemap to raw and back: the tilemap must come back byte for byte.
#include "font_geometry.h"
#include "fuzz_files.h"

using namespace glifora_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string raw, back;
    // the input as it is: almost always a length of neither font
    std::string in(reinterpret_cast<const char*>(data), size);
    int result = convert_bytes(in, true, raw);
    if ((result == kFontOk) != (geometry_by_tilemap_length((long)size) != nullptr)) abort();

    // a tilemap of the font chosen by the first byte, made of the input
    if (size == 0) return 0;
    const FontGeometry& g = kFonts[data[0] & 1];
    std::string tilemap = filled(data + 1, size - 1, g.tilemap_length);
    if (convert_bytes(tilemap, true, raw) != kFontOk || raw.size() != g.raw_length) abort();
    for (char c : raw)
        if (c != 0 && (unsigned char)c != 0xFF) abort();
    if (convert_bytes(raw, false, back) != kFontOk || back != tilemap) abort();
    return 0;
}
