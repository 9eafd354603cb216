/*
 * Reads back the originals kept in the work folder and tells whether an edited PNG still shows the
 * same picture, comparing decoded pixels because another program may save them as different bytes.
 */
#include "form_image.h"

#include "file_io.h"
#include "work_limits.h"

namespace {

// One picture, whatever channels the PNG gave it: grey becomes RGBA.
std::vector<uint8_t> rgba(const Image& img) {
    if (img.channels == 4) return img.pixels;
    std::vector<uint8_t> out;
    out.reserve(img.pixels.size() * 4);
    for (uint8_t v : img.pixels) out.insert(out.end(), {v, v, v, 255});
    return out;
}

bool same_pixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return false;
    // With equal channels the pixels compare directly; otherwise grey is widened first, so a grey
    // 128 matches 128, 128, 128, 255.
    if (a.channels == b.channels) return a.pixels == b.pixels;
    return rgba(a) == rgba(b);
}

}  // namespace

std::string read_originals(const std::string& work, const Node& n, std::vector<unsigned char>* orig,
                           std::vector<unsigned char>* palette) {
    std::string err = read_whole(join_path(work, original_store(n.path)), kMaxFileSize, orig);
    // Without a palette file, palette is left as the caller passed it.
    if (err.empty() && n.has_palette) err = read_whole(join_path(work, palette_store(n.path)), kMaxFileSize, palette);
    return err;
}

bool png_shows(const std::string& png, const Image& before) {
    Image now;
    std::string err;
    return png_decode((const uint8_t*)png.data(), png.size(), &now, &err) == 0 && same_pixels(before, now);
}
