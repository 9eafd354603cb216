#include "texture_image.h"

#include "texture_levels.h"

Rgba palette_colour(const std::vector<Rgba>& palette, uint32_t index) {
    return index < palette.size() ? palette[index] : Rgba{0, 0, 0, 255};
}

std::vector<Rgba> codes_to_colours(const TextureInfo& info, const std::vector<Rgba>* palette,
                                   const std::vector<uint32_t>& codes, uint32_t w) {
    if (info.index_bits == 0) return words_to_colours(info.colour, codes, w);
    std::vector<Rgba> out(codes.size());
    for (size_t i = 0; i < codes.size(); i++) {
        uint8_t v = (uint8_t)codes[i];
        out[i] = palette != nullptr ? palette_colour(*palette, codes[i]) : Rgba{v, v, v, 255};
    }
    return out;
}

std::vector<Rgba> image_colours(const Image& img) {
    std::vector<Rgba> out((size_t)img.width * img.height);
    const uint8_t* p = img.pixels.data();
    for (size_t i = 0; i < out.size(); i++, p += img.channels)
        out[i] = img.channels == 1 ? Rgba{p[0], p[0], p[0], 255} : Rgba{p[0], p[1], p[2], p[3]};
    return out;
}
