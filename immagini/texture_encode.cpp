// Edited image to texture in the original's formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include "box_filter.h"
#include "immagini.h"
#include "pvpl_palette.h"
#include "texel_order.h"
#include "texture_image.h"
#include "texture_levels.h"
#include "vq_encode.h"

namespace {

int fail(std::string* err, const std::string& msg) {
    if (err != nullptr) *err = msg;
    return 1;
}

uint64_t pair_key(Rgba a, Rgba b) {
    auto v = [](Rgba c) { return (uint64_t)c.r << 24 | (uint64_t)c.g << 16 | (uint64_t)c.b << 8 | c.a; };
    return v(a) << 32 | v(b);
}

// Direct colours: an unchanged texel keeps its word.  YUV422 words do not
// survive a trip through RGB, so a pair of colours that the original shows
// anywhere gets the words that show it there.
std::vector<uint32_t> direct_words(const TextureInfo& info, const std::vector<Rgba>& img,
                                   const std::vector<Rgba>& old, const std::vector<uint32_t>& old_words) {
    std::vector<uint32_t> words = colours_to_words(info.colour, img, info.width);
    if (info.colour != ColourFormat::Yuv422) {
        for (size_t i = 0; i < img.size(); i++)
            if (img[i] == old[i]) words[i] = old_words[i];
        return words;
    }
    std::unordered_map<uint64_t, size_t> shown;
    for (size_t i = 0; i + 1 < old.size(); i += 2) shown.emplace(pair_key(old[i], old[i + 1]), i);
    for (size_t i = 0; i + 1 < img.size(); i += 2) {
        auto it = shown.find(pair_key(img[i], img[i + 1]));
        if (it == shown.end()) continue;
        size_t at = img[i] == old[i] && img[i + 1] == old[i + 1] ? i : it->second;
        words[i] = old_words[at];
        words[i + 1] = old_words[at + 1];
    }
    return words;
}

void encode_direct(const TextureInfo& info, const std::vector<Rgba>& img, const std::vector<uint32_t>& old_words,
                   std::vector<uint8_t>* out) {
    std::vector<Rgba> old = words_to_colours(info.colour, old_words, info.width);
    std::vector<uint32_t> words = direct_words(info, img, old, old_words);
    if (words == old_words) return;
    write_level(out->data(), info, 0, words);
    std::vector<Rgba> level = words_to_colours(info.colour, words, info.width);
    for (size_t l = 1; l < info.levels.size(); l++) {
        level = halve(level, info.levels[l - 1].side);
        write_level(out->data(), info, l, colours_to_words(info.colour, level, info.levels[l].side));
    }
}

// The first entry of exactly colour c, or the nearest one (*exact false).
uint32_t palette_index(const std::vector<Rgba>& palette, uint32_t count, Rgba c, bool* exact) {
    uint32_t best = 0, bd = UINT32_MAX;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t d = distance2(palette_colour(palette, i), c);
        if (d < bd) bd = d, best = i;
        if (d == 0) break;
    }
    *exact = bd == 0;
    return best;
}

int encode_palette(const TextureInfo& info, const std::vector<Rgba>* palette, const std::vector<Rgba>& img,
                   const std::vector<uint32_t>& old, std::vector<uint8_t>* out, uint64_t* approx, std::string* err) {
    uint32_t count = 1u << info.index_bits;
    if (palette != nullptr) {
        if (palette->empty()) return fail(err, "La palette non ha colori");
        if (palette->size() < count) count = (uint32_t)palette->size();
    }
    std::vector<uint32_t> idx(old.size());
    for (size_t i = 0; i < img.size(); i++) {
        bool exact = true;
        if (palette != nullptr) {
            // An unchanged pixel keeps its index even where the palette
            // shows the same colour under another one.
            idx[i] = img[i] == palette_colour(*palette, old[i]) ? old[i] : palette_index(*palette, count, img[i], &exact);
        } else {
            uint32_t v = (img[i].r * 299u + img[i].g * 587u + img[i].b * 114u + 500) / 1000;
            exact = v < count;
            idx[i] = exact ? v : count - 1;
        }
        if (!exact) ++*approx;
    }
    if (idx == old) return 0;
    write_level(out->data(), info, 0, idx);
    for (size_t l = 1; l < info.levels.size(); l++) {
        uint32_t above = info.levels[l - 1].side, side = info.levels[l].side;
        std::vector<uint32_t> next((size_t)side * side);
        if (palette != nullptr) {
            // Averaged colours, each shown by its nearest entry.
            std::vector<Rgba> colours(idx.size());
            for (size_t i = 0; i < idx.size(); i++) colours[i] = palette_colour(*palette, idx[i]);
            colours = halve(colours, above);
            bool exact;
            for (size_t i = 0; i < next.size(); i++) next[i] = palette_index(*palette, count, colours[i], &exact);
        } else {
            // Indices without colours cannot be averaged: each 2 × 2 block
            // keeps its top left one.
            for (uint32_t y = 0; y < side; y++)
                for (uint32_t x = 0; x < side; x++)
                    next[(size_t)y * side + x] = above == 1 ? idx[0] : idx[(size_t)2 * y * above + 2 * x];
        }
        write_level(out->data(), info, l, next);
        idx.swap(next);
    }
    return 0;
}

// The 2 × 2 blocks of a square level row by row; a 1 × 1 level is one
// block of its texel four times.
std::vector<VqBlock> level_blocks(const std::vector<uint32_t>& words, uint32_t side) {
    if (side == 1) return {VqBlock{words[0], words[0], words[0], words[0]}};
    std::vector<VqBlock> blocks;
    for (uint32_t by = 0; by < side / 2; by++)
        for (uint32_t bx = 0; bx < side / 2; bx++) {
            VqBlock b;
            for (int k = 0; k < 4; k++) b[k] = words[(size_t)(2 * by + k % 2) * side + 2 * bx + k / 2];
            blocks.push_back(b);
        }
    return blocks;
}

void encode_vq(const TextureInfo& info, const std::vector<Rgba>& img, const std::vector<uint32_t>& old_words,
               std::vector<uint8_t>* out) {
    std::vector<Rgba> old = words_to_colours(info.colour, old_words, info.width);
    if (img == old) return;
    // Every level, the mipmaps averaged from the edited image itself, shares
    // the one codebook, made for the top level first.
    std::vector<VqBlock> blocks;
    std::vector<size_t> first;  // each level's first block
    std::vector<Rgba> level = img;
    for (size_t l = 0; l < info.levels.size(); l++) {
        uint32_t side = info.levels[l].side;
        if (l > 0) level = halve(level, info.levels[l - 1].side);
        std::vector<uint32_t> words = l == 0 ? direct_words(info, img, old, old_words)
                                             : colours_to_words(info.colour, level, side);
        std::vector<VqBlock> b = level_blocks(words, side);
        first.push_back(blocks.size());
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    std::vector<VqBlock> codebook;
    std::vector<uint32_t> indices;
    int threads = (int)std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    vq_encode(info.colour, blocks, first.size() > 1 ? first[1] : blocks.size(), info.codebook_entries, threads,
              &codebook, &indices);
    uint8_t* p = out->data();
    for (size_t e = 0; e < codebook.size(); e++)
        for (int k = 0; k < 4; k++) {
            p[info.codebook_offset + e * 8 + 2 * k] = (uint8_t)codebook[e][k];
            p[info.codebook_offset + e * 8 + 2 * k + 1] = (uint8_t)(codebook[e][k] >> 8);
        }
    for (size_t l = 0; l < info.levels.size(); l++) {
        uint32_t bw = info.levels[l].side > 1 ? info.levels[l].side / 2 : 1;
        std::vector<uint32_t> level_indices(indices.begin() + first[l], indices.begin() + first[l] + (size_t)bw * bw);
        write_codes(p + info.levels[l].offset, 8, TexelOrder::Twiddled, bw, bw, level_indices);
    }
}

double psnr(const std::vector<Rgba>& a, const std::vector<Rgba>& b, bool alpha, bool grey) {
    double sum = 0;
    size_t samples = 0;
    for (size_t i = 0; i < a.size(); i++) {
        int d[4] = {a[i].r - b[i].r, a[i].g - b[i].g, a[i].b - b[i].b, a[i].a - b[i].a};
        int channels = grey ? 1 : alpha ? 4 : 3;
        for (int c = 0; c < channels; c++) sum += (double)d[c] * d[c];
        samples += channels;
    }
    if (sum == 0) return INFINITY;
    return 10 * log10(255.0 * 255.0 / (sum / samples));
}

}  // namespace

int image_to_texture(const uint8_t* orig, size_t n, const Image& edited, const uint8_t* palette, size_t pn,
                     std::vector<uint8_t>* out, TextureStats* stats, std::string* err) {
    TextureInfo info;
    if (orig == nullptr) return fail(err, "Il file non è una texture PVR: manca l'intestazione PVRT");
    if (read_texture_info(orig, n, &info, err) != 0) return 1;
    if (edited.width != info.width || edited.height != info.height) {
        char msg[160];
        snprintf(msg, sizeof msg, "L'immagine è di %ux%u pixel, ma la texture è di %ux%u pixel", (unsigned)edited.width,
                 (unsigned)edited.height, (unsigned)info.width, (unsigned)info.height);
        return fail(err, msg);
    }
    if ((edited.channels != 1 && edited.channels != 4) ||
        edited.pixels.size() != (size_t)edited.width * edited.height * edited.channels)
        return fail(err, "L'immagine non ha un numero di canali o di pixel valido");
    std::vector<Rgba> colours;
    bool with_palette = info.index_bits != 0 && palette != nullptr;
    if (with_palette && read_pvpl(palette, pn, &colours, err) != 0) return 1;
    const std::vector<Rgba>* pal = with_palette ? &colours : nullptr;

    std::vector<Rgba> img = image_colours(edited);
    std::vector<uint32_t> old = read_level(orig, info, 0);
    out->assign(orig, orig + n);
    TextureStats st;
    if (info.vq) {
        encode_vq(info, img, old, out);
    } else if (info.index_bits != 0) {
        if (encode_palette(info, pal, img, old, out, &st.pixels_mapped_to_nearest, err) != 0) return 1;
    } else {
        encode_direct(info, img, old, out);
    }
    // The texture read back only for the figures, when they are wanted.
    if (stats == nullptr) return 0;
    std::vector<Rgba> shown = codes_to_colours(info, pal, read_level(out->data(), info, 0), info.width);
    bool grey = info.index_bits != 0 && pal == nullptr;
    // Alpha counts where the image has any: an opaque image's alpha, kept
    // exactly, would only dilute the figure.
    bool alpha = false;
    for (const Rgba& c : img) alpha = alpha || c.a != 255;
    st.psnr = psnr(shown, img, alpha, grey);
    *stats = st;
    return 0;
}
