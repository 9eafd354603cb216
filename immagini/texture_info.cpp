#include "texture_info.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "immagini.h"
#include "vest/bytes.h"

namespace {

// Data format codes.
enum : uint8_t {
    kTwiddled = 0x01, kTwiddledMips = 0x02, kVq = 0x03, kVqMips = 0x04,
    kPal4 = 0x05, kPal4Mips = 0x06, kPal8 = 0x07, kPal8Mips = 0x08,
    kRectangle = 0x09, kStride = 0x0B, kTwiddledRect = 0x0D,
    kSmallVq = 0x10, kSmallVqMips = 0x11, kTwiddledMipsAlt = 0x12,
};

constexpr size_t kPvrtHeader = 16;

int fail(std::string* err, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int fail(std::string* err, const char* fmt, ...) {
    char msg[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    if (err != nullptr) *err = msg;
    return 1;
}

bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Small VQ textures carry a codebook that shrinks with the side.
uint32_t small_codebook(uint32_t side, bool mips) {
    if (side <= 16) return 16;
    if (side == 32) return mips ? 64 : 32;
    if (side == 64) return mips ? 256 : 128;
    return 256;
}

}  // namespace

int read_texture_info(const uint8_t* tex, size_t n, TextureInfo* info, std::string* err) {
    *info = TextureInfo();
    size_t at = 0;
    if (n >= 8 && memcmp(tex, "GBIX", 4) == 0) {
        uint32_t len = read_le32(tex + 4);
        if (len > n - 8) return fail(err, "Il blocco GBIX dichiara %u byte ma il file finisce prima", (unsigned)len);
        at = 8 + (size_t)len;
    }
    if (n - at < kPvrtHeader || memcmp(tex + at, "PVRT", 4) != 0)
        return fail(err, "Il file non è una texture PVR: manca l'intestazione PVRT");
    const uint8_t* h = tex + at;
    uint32_t claimed = read_le32(h + 4);
    size_t held = n - at - 8;
    if (claimed < kPvrtHeader - 8)
        return fail(err, "L'intestazione PVRT dichiara %u byte, meno dell'intestazione stessa", (unsigned)claimed);
    // Some encoders count the chunk's own 8-byte head in its length: such a
    // chunk is read as far as the file goes, when its pixels are all there.
    bool counts_head = claimed > held && claimed - held == 8;
    if (claimed > held && !counts_head)
        return fail(err, "La texture dichiara %u byte ma il file ne contiene solo %u dopo l'intestazione PVRT",
                    (unsigned)claimed, (unsigned)held);
    info->pvrt = at;
    info->end = counts_head ? n : at + 8 + claimed;
    info->pixel_format = h[8];
    info->data_format = h[9];
    info->width = read_le16(h + 12);
    info->height = read_le16(h + 14);
    uint32_t w = info->width, hh = info->height;

    switch (info->pixel_format) {
        case 0x00: info->colour = ColourFormat::Argb1555; break;
        case 0x01: info->colour = ColourFormat::Rgb565; break;
        case 0x02: info->colour = ColourFormat::Argb4444; break;
        case 0x03: info->colour = ColourFormat::Yuv422; break;
        case 0x05: info->index_bits = 4; break;
        case 0x06: info->index_bits = 8; break;
        default: return fail(err, "Formato dei pixel %02X non supportato", info->pixel_format);
    }

    bool mips = false, square = true, pow2 = true;
    uint8_t df = info->data_format;
    switch (df) {
        case kTwiddled: break;
        case kTwiddledMips: case kTwiddledMipsAlt: mips = true; break;
        case kVq: case kSmallVq: info->vq = true; break;
        case kVqMips: case kSmallVqMips: info->vq = true; mips = true; break;
        // Palette textures without mipmaps may be rectangles, laid out as
        // squares of the shorter side one after the other.
        case kPal4: case kPal8:
            info->index_bits = df == kPal4 ? 4 : 8;
            info->order = TexelOrder::TwiddledRect;
            square = false;
            break;
        case kPal4Mips: case kPal8Mips: info->index_bits = df == kPal4Mips ? 4 : 8; mips = true; break;
        case kRectangle: case kStride: info->order = TexelOrder::Linear; square = pow2 = false; break;
        case kTwiddledRect: info->order = TexelOrder::TwiddledRect; square = false; break;
        default: return fail(err, "Formato dei dati %02X non supportato", df);
    }
    if (w == 0 || hh == 0) return fail(err, "La texture ha dimensione %ux%u", (unsigned)w, (unsigned)hh);
    if (w > kPngMaxSide || hh > kPngMaxSide)
        return fail(err, "La texture di %ux%u pixel supera il massimo di %ux%u", (unsigned)w, (unsigned)hh,
                    (unsigned)kPngMaxSide, (unsigned)kPngMaxSide);
    if (square && w != hh)
        return fail(err, "La texture di %ux%u pixel non è quadrata, come richiede il formato dei dati %02X",
                    (unsigned)w, (unsigned)hh, df);
    if (pow2 && (!power_of_two(w) || !power_of_two(hh)))
        return fail(err, "La texture di %ux%u pixel non ha lati potenze di due, come richiede il formato dei dati %02X",
                    (unsigned)w, (unsigned)hh, df);
    if (info->index_bits != 0 && (info->vq || info->order == TexelOrder::Linear))
        return fail(err, "Il formato dei pixel %02X non si combina con il formato dei dati %02X", info->pixel_format, df);
    if (info->colour == ColourFormat::Yuv422 && info->index_bits == 0 && w % 2 != 0)
        return fail(err, "La texture YUV422 di %ux%u pixel ha una larghezza dispari", (unsigned)w, (unsigned)hh);

    // Bits per texel in the level data; a VQ index stands for 2 × 2 texels.
    size_t bpp = info->vq ? 2 : info->index_bits != 0 ? (size_t)info->index_bits : 16;
    size_t at_data = at + kPvrtHeader;
    if (info->vq) {
        info->codebook_entries = (df == kSmallVq || df == kSmallVqMips) ? small_codebook(w, mips) : 256;
        info->codebook_offset = at_data;
        at_data += (size_t)info->codebook_entries * 8;
    }
    if (!mips) {
        info->levels.push_back({w, at_data, ((size_t)w * hh * bpp + 7) / 8});
    } else {
        // Smallest level first; the first form of twiddled mipmaps pads the
        // 1 × 1 level to the size of 2 × 1, the second to 2 × 2.
        size_t pad = df == kTwiddledMips ? bpp / 8 : df == kTwiddledMipsAlt ? 3 * bpp / 8 : 0;
        size_t off = at_data + pad;
        for (uint32_t side = 1; side <= w; side *= 2) {
            size_t size = ((size_t)side * side * bpp + 7) / 8;
            info->levels.insert(info->levels.begin(), TextureLevel{side, off, size});
            off += size;
        }
    }
    const TextureLevel& top = info->levels.front();
    size_t need = top.offset + top.size;
    if (counts_head && need > info->end)
        return fail(err, "La texture dichiara %u byte ma il file ne contiene solo %u dopo l'intestazione PVRT",
                    (unsigned)claimed, (unsigned)held);
    if (counts_head) {
        char msg[200];
        snprintf(msg, sizeof msg,
                 "la lunghezza PVRT (%u byte) conta anche gli 8 byte della sua intestazione: la texture è letta per "
                 "intero e la lunghezza resta com'era",
                 (unsigned)claimed);
        info->warning = msg;
    }
    if (need > info->end)
        return fail(err, "I dati della texture finiscono prima del previsto: servono %u byte dopo l'intestazione PVRT, "
                         "ce ne sono %u",
                    (unsigned)(need - at - 8), (unsigned)claimed);
    return 0;
}
