#include <climits>
#include <cstdio>
#include <cstring>

#include "immagini.h"
#include "stb_bridge.h"
#include "vest/bytes.h"

namespace {

bool fail(std::string* err, const std::string& msg) {
    if (err != nullptr) *err = msg;
    return false;
}

bool read_size(const uint8_t* data, size_t n, int* w, int* h, int* comp, std::string* err) {
    if (n > (size_t)INT_MAX) return fail(err, "Il file PNG è troppo grande");
    if (data == nullptr || !stb_png_info(data, (int)n, w, h, comp))
        return fail(err, "Il file non è un'immagine PNG leggibile");
    if (*w <= 0 || *h <= 0 || (uint32_t)*w > kPngMaxSide || (uint32_t)*h > kPngMaxSide) {
        char msg[160];
        snprintf(msg, sizeof msg, "L'immagine PNG è di %dx%d pixel, oltre il massimo di %ux%u", *w, *h,
                 (unsigned)kPngMaxSide, (unsigned)kPngMaxSide);
        return fail(err, msg);
    }
    return true;
}

// Every chunk up to IEND must lie inside the file: the reader sizes its
// buffer by the lengths chunks claim before it reads them.  An empty IDAT
// chunk, which the reader would copy from a null buffer, is left out of
// *copy (then *dropped is set): it holds nothing, so the file reads the same.
bool check_chunks(const uint8_t* data, size_t n, std::vector<uint8_t>* copy, bool* dropped) {
    *dropped = false;
    size_t uncopied = 0, at = 8;
    for (;;) {
        if (at > n || n - at < 12) return false;
        size_t len = read_be32(data + at);
        if (len > n - at - 12) return false;
        if (len == 0 && memcmp(data + at + 4, "IDAT", 4) == 0) {
            copy->insert(copy->end(), data + uncopied, data + at);
            uncopied = at + 12;
            *dropped = true;
        }
        if (memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += 12 + len;
    }
    if (*dropped) copy->insert(copy->end(), data + uncopied, data + n);
    return true;
}

void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

int png_size(const uint8_t* data, size_t n, uint32_t* width, uint32_t* height, std::string* err) {
    int w = 0, h = 0, comp = 0;
    if (!read_size(data, n, &w, &h, &comp, err)) return 1;
    *width = (uint32_t)w;
    *height = (uint32_t)h;
    return 0;
}

int png_decode(const uint8_t* data, size_t n, Image* out, std::string* err) {
    int w = 0, h = 0, comp = 0;
    if (!read_size(data, n, &w, &h, &comp, err)) return 1;
    // Grey stays one channel; grey with alpha, colour and palette images
    // all become RGBA.
    int channels = comp == 1 ? 1 : 4;
    std::vector<uint8_t> copy;
    bool dropped = false;
    if (!check_chunks(data, n, &copy, &dropped)) return fail(err, "Il file PNG è danneggiato e non si può decodificare"), 1;
    if (dropped) data = copy.data(), n = copy.size();
    int dw = 0, dh = 0;
    uint8_t* pixels = stb_png_load(data, (int)n, channels, &dw, &dh);
    if (pixels == nullptr) return fail(err, "Il file PNG è danneggiato e non si può decodificare"), 1;
    if (dw != w || dh != h) {
        stb_png_free(pixels);
        return fail(err, "Il file PNG è danneggiato e non si può decodificare"), 1;
    }
    out->width = (uint32_t)w;
    out->height = (uint32_t)h;
    out->channels = channels;
    out->pixels.assign(pixels, pixels + (size_t)w * h * channels);
    stb_png_free(pixels);
    return 0;
}

int png_encode(const Image& img, std::vector<uint8_t>* out) {
    if ((img.channels != 1 && img.channels != 4) || img.width == 0 || img.height == 0 ||
        img.width > kPngMaxSide || img.height > kPngMaxSide ||
        img.pixels.size() != (size_t)img.width * img.height * img.channels)
        return 1;
    out->clear();
    if (!stb_png_write(append, out, (int)img.width, (int)img.height, img.channels, img.pixels.data())) return 1;
    return 0;
}
