// Raw to tilemap and back: every nonzero pixel comes back as FF, every zero
// as 00, and the tilemap made from that is the same again.
#include "font_geometry.h"
#include "fuzz_files.h"

using namespace glifora_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string tilemap, raw, again;
    std::string in(reinterpret_cast<const char*>(data), size);
    int result = convert_bytes(in, false, tilemap);
    if ((result == kFontOk) != (geometry_by_raw_length((long)size) != nullptr)) abort();

    if (size == 0) return 0;
    const FontGeometry& g = kFonts[data[0] & 1];
    std::string pixels = filled(data + 1, size - 1, g.raw_length);
    if (convert_bytes(pixels, false, tilemap) != kFontOk || tilemap.size() != g.tilemap_length) abort();
    if (convert_bytes(tilemap, true, raw) != kFontOk || raw.size() != g.raw_length) abort();
    for (size_t i = 0; i < raw.size(); i++)
        if ((unsigned char)raw[i] != (pixels[i] != 0 ? 0xFF : 0x00)) abort();
    if (convert_bytes(raw, false, again) != kFontOk || again != tilemap) abort();
    return 0;
}
