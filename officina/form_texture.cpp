// The texture form: a PVR texture as a PNG (through the palette kept
// aside, for a palette texture), taken back in the original's formats.
#include <algorithm>
#include <cstdio>

#include "editable_form.h"
#include "form_image.h"
#include "member_type.h"
#include "texture_info.h"

namespace {

bool probe(const unsigned char* d, size_t n, int type, const std::string&, Palette pal, FormProbe* out) {
    if (type != kTypeGbixPvr && type != kTypePvrtPvr) return false;
    Image img, back;
    std::string err;
    std::vector<uint8_t> png, again;
    if (texture_to_image(d, n, pal.data, pal.size, &img, &err) != 0) {
        out->note = "texture non convertibile: " + err;
        return true;
    }
    if (png_encode(img, &png) != 0 || png_decode(png.data(), png.size(), &back, &err) != 0 ||
        image_to_texture(d, n, back, pal.data, pal.size, &again, nullptr, &err) != 0 || again.size() != n ||
        !std::equal(again.begin(), again.end(), d)) {
        out->note = "la texture riconvertita dal PNG non ridà gli stessi byte";
        return true;
    }
    out->kind = FormKind::kTexture;
    out->text.assign(png.begin(), png.end());
    out->warning = texture_warning(d, n);
    return true;
}

Failure to_bytes(const std::string& work, const Node& n, const std::string& form_path, const std::string& png,
                 std::vector<unsigned char>* out, FormNote* note) {
    std::vector<unsigned char> orig, pal;
    std::string err = read_originals(work, n, &orig, &pal);
    if (!err.empty()) return {"", err};
    Image img;
    if (png_decode((const uint8_t*)png.data(), png.size(), &img, &err) != 0) return {form_path, err};
    TextureStats stats;
    if (image_to_texture(orig.data(), orig.size(), img, pal.empty() ? nullptr : pal.data(), pal.size(), out, &stats,
                         &err) != 0)
        return {form_path, err};
    // Every edited palette texture says how many of its pixels took the
    // nearest colour (none is the news that the palette held them all), a
    // VQ texture how close its new codebook comes to the picture.
    TextureInfo info;
    std::string ignored;
    if (note == nullptr || read_texture_info(orig.data(), orig.size(), &info, &ignored) != 0) return {};
    if (info.index_bits > 0) {
        uint64_t k = stats.pixels_mapped_to_nearest;
        *note = FormNote{k > 0 ? FormNote::kWarning : FormNote::kInfo, form_path,
                         std::to_string(k) + " pixel portati al colore più vicino della tavolozza"};
    } else if (info.vq) {
        char db[64];
        if (stats.psnr > 999) snprintf(db, sizeof db, "identica all'immagine");
        else snprintf(db, sizeof db, "PSNR %.1f dB rispetto all'immagine", stats.psnr);
        *note = FormNote{FormNote::kInfo, form_path, std::string("texture VQ ricodificata, ") + db};
    }
    return {};
}

bool unchanged(const std::string& work, const Node& n, const std::string& png) {
    std::vector<unsigned char> orig, pal;
    std::string err;
    Image before;
    return read_originals(work, n, &orig, &pal).empty() &&
           texture_to_image(orig.data(), orig.size(), pal.empty() ? nullptr : pal.data(), pal.size(), &before, &err) == 0 &&
           png_shows(png, before);
}

}  // namespace

extern const EditableForm kTextureForm = {FormKind::kTexture, "texture", ".png", true, false, false, true,
                                          probe, to_bytes, unchanged};
