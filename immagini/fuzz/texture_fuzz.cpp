// Any bytes as a texture, with and without a palette: either refused with a
// message, or an image that converts back to exactly the same bytes, and
// that, edited, converts to a texture of the same length that reads back.
#include <cstdint>
#include <cstdlib>

#include "immagini.h"

namespace {

void check(const uint8_t* data, size_t size, const uint8_t* pal, size_t pn) {
    Image img;
    std::string err;
    if (texture_to_image(data, size, pal, pn, &img, &err) != 0) {
        if (err.empty()) abort();
        return;
    }
    std::vector<uint8_t> out;
    TextureStats st;
    if (image_to_texture(data, size, img, pal, pn, &out, &st, &err) != 0) abort();
    if (out.size() != size || !std::equal(out.begin(), out.end(), data)) abort();
    for (size_t i = 0; i < img.pixels.size(); i += 7) img.pixels[i] ^= 0x5A;
    if (image_to_texture(data, size, img, pal, pn, &out, &st, &err) != 0 || out.size() != size) abort();
    Image back;
    if (texture_to_image(out.data(), out.size(), pal, pn, &back, &err) != 0 || back.width != img.width) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t palette[] = {'P', 'V', 'P', 'L', 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0,
                                      0x00, 0xF8, 0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07};
    check(data, size, nullptr, 0);
    check(data, size, palette, sizeof palette);
    return 0;
}
