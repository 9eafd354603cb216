// Any bytes as a PNG: either refused with a message, or an image of the
// size it declares that writes and reads back unchanged.
#include <cstdint>
#include <cstdlib>

#include "immagini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image img;
    std::string err;
    uint32_t w = 0, h = 0;
    int sized = png_size(data, size, &w, &h, &err);
    if (png_decode(data, size, &img, &err) != 0) {
        if (err.empty()) abort();
        return 0;
    }
    if (sized != 0 || img.width != w || img.height != h || (img.channels != 1 && img.channels != 4) ||
        img.pixels.size() != (size_t)w * h * img.channels)
        abort();
    std::vector<uint8_t> png;
    if (png_encode(img, &png) != 0) abort();
    Image back;
    if (png_decode(png.data(), png.size(), &back, &err) != 0 || back.pixels != img.pixels) abort();
    return 0;
}
