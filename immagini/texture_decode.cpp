// Texture to image: the top level only.
#include "immagini.h"
#include "pvpl_palette.h"
#include "texture_image.h"
#include "texture_levels.h"

int texture_to_image(const uint8_t* tex, size_t n, const uint8_t* palette, size_t pn, Image* out, std::string* err) {
    TextureInfo info;
    if (tex == nullptr || read_texture_info(tex, n, &info, err) != 0) {
        if (tex == nullptr && err != nullptr) *err = "Il file non è una texture PVR: manca l'intestazione PVRT";
        return 1;
    }
    std::vector<Rgba> colours;
    bool grey = info.index_bits != 0 && palette == nullptr;
    if (info.index_bits != 0 && palette != nullptr && read_pvpl(palette, pn, &colours, err) != 0) return 1;
    std::vector<Rgba> texels = codes_to_colours(info, grey || info.index_bits == 0 ? nullptr : &colours,
                                                read_level(tex, info, 0), info.width);
    out->width = info.width;
    out->height = info.height;
    out->channels = grey ? 1 : 4;
    out->pixels.clear();
    out->pixels.reserve(texels.size() * out->channels);
    for (const Rgba& c : texels) {
        if (grey) {
            out->pixels.push_back(c.r);
        } else {
            out->pixels.insert(out->pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return 0;
}

std::string texture_warning(const uint8_t* tex, size_t n) {
    TextureInfo info;
    std::string err;
    if (tex == nullptr || read_texture_info(tex, n, &info, &err) != 0) return "";
    return info.warning;
}
