#include "texture_levels.h"

#include "texel_order.h"
#include "vest/bytes.h"

uint32_t level_width(const TextureInfo& info, size_t level) {
    return level == 0 ? info.width : info.levels[level].side;
}

uint32_t level_height(const TextureInfo& info, size_t level) {
    return level == 0 ? info.height : info.levels[level].side;
}

std::vector<uint32_t> read_level(const uint8_t* tex, const TextureInfo& info, size_t level) {
    const TextureLevel& l = info.levels[level];
    uint32_t w = level_width(info, level), h = level_height(info, level);
    if (!info.vq) return read_codes(tex + l.offset, info.index_bits != 0 ? info.index_bits : 16, info.order, w, h);
    // Each index names four words of the codebook, a 2 × 2 block in
    // twiddled order; a 1 × 1 level shows the first of them.
    std::vector<uint32_t> words((size_t)w * h);
    uint32_t bw = w > 1 ? w / 2 : 1;
    std::vector<uint32_t> indices = read_codes(tex + l.offset, 8, TexelOrder::Twiddled, bw, bw);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            uint32_t entry = indices[(size_t)(y / 2) * bw + x / 2];
            size_t k = (size_t)(x % 2) * 2 + y % 2;
            // An index past a small codebook shows black.
            if (entry < info.codebook_entries)
                words[(size_t)y * w + x] = read_le16(tex + info.codebook_offset + (size_t)entry * 8 + 2 * k);
        }
    return words;
}

void write_level(uint8_t* tex, const TextureInfo& info, size_t level, const std::vector<uint32_t>& codes) {
    write_codes(tex + info.levels[level].offset, info.index_bits != 0 ? info.index_bits : 16, info.order,
                level_width(info, level), level_height(info, level), codes);
}

std::vector<Rgba> words_to_colours(ColourFormat f, const std::vector<uint32_t>& words, uint32_t w) {
    std::vector<Rgba> out(words.size());
    for (size_t i = 0; i < out.size(); i++) {
        if (f != ColourFormat::Yuv422) {
            out[i] = decode_word(f, words[i]);
        } else if (i % w % 2 == 0 && i % w + 1 < w) {
            decode_yuv_pair(words[i], words[i + 1], &out[i], &out[i + 1]);
            i++;
        } else {
            out[i] = decode_word(f, words[i]);  // a level one texel wide
        }
    }
    return out;
}

std::vector<uint32_t> colours_to_words(ColourFormat f, const std::vector<Rgba>& colours, uint32_t w) {
    std::vector<uint32_t> out(colours.size());
    for (size_t i = 0; i < out.size(); i++) {
        if (f != ColourFormat::Yuv422) {
            out[i] = encode_word(f, colours[i]);
        } else if (i % w % 2 == 0 && i % w + 1 < w) {
            encode_yuv_pair(colours[i], colours[i + 1], &out[i], &out[i + 1]);
            i++;
        } else {
            out[i] = encode_word(f, colours[i]);
        }
    }
    return out;
}
