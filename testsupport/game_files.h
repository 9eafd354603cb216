// Game files built for the tests: AFS archives in the layouts games give
// them (beyond what Arcolet -c makes), PVR textures, PVMH packs and small scripts.  Header-only, so
// that the Windows unit tests and the workbench's benchmark build with it.
#ifndef VEST_TEST_GAME_FILES_H
#define VEST_TEST_GAME_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

using GameBytes = std::vector<unsigned char>;

inline void game_put_le16(GameBytes& b, size_t at, uint32_t v) {
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}
inline void game_put_le32(GameBytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = (unsigned char)(v >> (8 * k));
}
inline GameBytes game_bytes(const std::string& s) { return GameBytes(s.begin(), s.end()); }

struct AfsShape {
    uint64_t header = 2048;  // offset of the first member
    uint64_t align = 2048;   // later members begin on multiples of it (1: packed tight)
    // A name table after the members, its pointer right after the entry
    // table or in the last eight bytes of the header block.
    enum Names { kNoNames, kAfterTable, kHeaderEnd } names = kNoNames;
    bool open_end = false;   // no fill after the last member
};

// An archive of these members, zero filled to the alignment.  With names,
// a name table of 48 bytes per member: the name (names[i], "" when missing),
// a date of six 16-bit words that differs from member to member, the size.
inline GameBytes make_afs(const std::vector<GameBytes>& members, const AfsShape& shape,
                          const std::vector<std::string>& names = {}) {
    auto up = [&shape](uint64_t v) { return shape.align <= 1 ? v : (v + shape.align - 1) / shape.align * shape.align; };
    const uint32_t n = (uint32_t)members.size();
    std::vector<uint64_t> offsets;
    uint64_t pos = shape.header;
    for (const GameBytes& m : members) {
        offsets.push_back(pos);
        pos = up(pos + m.size());
    }
    if (shape.open_end && n > 0) pos = offsets.back() + members.back().size();
    const uint64_t table_at = pos;
    if (shape.names != AfsShape::kNoNames) pos = up(pos + 48ull * n);
    GameBytes out(pos, 0);
    out[0] = 'A', out[1] = 'F', out[2] = 'S';
    game_put_le32(out, 4, n);
    for (uint32_t i = 0; i < n; i++) {
        game_put_le32(out, 8 + 8 * i, (uint32_t)offsets[i]);
        game_put_le32(out, 12 + 8 * i, (uint32_t)members[i].size());
        std::copy(members[i].begin(), members[i].end(), out.begin() + (long)offsets[i]);
    }
    if (shape.names != AfsShape::kNoNames) {
        const uint64_t ptr = shape.names == AfsShape::kHeaderEnd ? shape.header - 8 : 8 + 8ull * n;
        game_put_le32(out, ptr, (uint32_t)table_at);
        game_put_le32(out, ptr + 4, 48 * n);
        for (uint32_t i = 0; i < n; i++) {
            const uint64_t e = table_at + 48ull * i;
            const std::string name = i < names.size() ? names[i].substr(0, 32) : "";
            std::copy(name.begin(), name.end(), out.begin() + (long)e);
            const uint32_t date[6] = {2001 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60};
            for (int k = 0; k < 6; k++) game_put_le16(out, e + 32 + 2 * k, date[k]);
            game_put_le32(out, e + 44, (uint32_t)members[i].size());
        }
    }
    return out;
}

// A texture: a GBIX block with this global index when gbix, the PVRT
// header with the formats and size, then data; the PVRT length counts
// exactly the data.
inline GameBytes make_texture(uint8_t pixel_format, uint8_t data_format, uint32_t w, uint32_t h,
                              const GameBytes& data, bool gbix = true, uint32_t global_index = 7) {
    GameBytes t(gbix ? 32 : 16, 0);
    size_t at = 0;
    if (gbix) {
        t[0] = 'G', t[1] = 'B', t[2] = 'I', t[3] = 'X';
        game_put_le32(t, 4, 8);
        game_put_le32(t, 8, global_index);
        at = 16;
    }
    t[at] = 'P', t[at + 1] = 'V', t[at + 2] = 'R', t[at + 3] = 'T';
    game_put_le32(t, at + 4, (uint32_t)(8 + data.size()));
    t[at + 8] = pixel_format;
    t[at + 9] = data_format;
    game_put_le16(t, at + 12, w);
    game_put_le16(t, at + 14, h);
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

// A 128 x 128 VQ texture as the game's packs hold it, without GBIX:
// header, then codebook and indices (6144 bytes of data).
inline GameBytes make_vq_texture(const GameBytes& data) { return make_texture(0x01, 0x03, 128, 128, data, false); }

struct PvmhShape {
    // The header's length field (the data begins 8 bytes further); 0: just
    // room for the entries, the data on a multiple of 16.
    uint32_t header = 0;
    uint16_t flags = 0;
    bool entry_ends = false;  // each entry's last 8 bytes: formats and "gbix"
    // After each texture a mark with its number, the slot filled with 'z';
    // otherwise the slot filled with 0xEE (its end not the texture's).
    bool slot_marks = false;
};

// A PVMH pack: header, entries of 38 bytes from 14 (the name first, up to
// 28 bytes), then the textures in fixed slots of 6176 bytes.  Fewer
// textures than names leave the pack's slots out.
inline GameBytes make_pvmh(const std::vector<std::string>& names, const std::vector<GameBytes>& textures,
                           const PvmhShape& shape = {}) {
    const size_t n = names.size();
    const size_t data = shape.header != 0 ? 8 + (size_t)shape.header : (14 + 38 * n + 15) / 16 * 16;
    GameBytes p(data, 0);
    p[0] = 'P', p[1] = 'V', p[2] = 'M', p[3] = 'H';
    game_put_le32(p, 4, (uint32_t)(data - 8));
    game_put_le16(p, 8, shape.flags);
    game_put_le32(p, 10, (uint32_t)n);
    for (size_t i = 0; i < n; i++) {
        const std::string name = names[i].substr(0, 28);
        std::copy(name.begin(), name.end(), p.begin() + (long)(14 + 38 * i));
        if (shape.entry_ends) {
            const unsigned char end[8] = {0x01, 0x03, 0x80, 0x00, 'g', 'b', 'i', 'x'};
            std::copy(end, end + 8, p.begin() + (long)(14 + 38 * i + 28));
        }
    }
    for (size_t i = 0; i < textures.size(); i++) {
        GameBytes slot = textures[i];
        if (shape.slot_marks) {
            const std::string mark = "SLOT-END-" + std::to_string(i) + "-XXXXXX";
            slot.insert(slot.end(), mark.begin(), mark.end());
        }
        slot.resize(6176, shape.slot_marks ? 'z' : 0xEE);
        p.insert(p.end(), slot.begin(), slot.end());
    }
    return p;
}

// A PVPL palette of 16-bit colours of this pixel format: 16-byte header,
// then the entries.
inline GameBytes make_palette(uint8_t pixel_format, const std::vector<uint16_t>& colours) {
    GameBytes p(16, 0);
    p[0] = 'P', p[1] = 'V', p[2] = 'P', p[3] = 'L';
    game_put_le32(p, 4, (uint32_t)(8 + 2 * colours.size()));
    p[8] = pixel_format;
    game_put_le16(p, 14, (uint32_t)colours.size());
    for (uint16_t c : colours) p.push_back((unsigned char)c), p.push_back((unsigned char)(c >> 8));
    return p;
}

// A script file: a 256-byte header, the script block, then data behind the
// block that one header word points to.  Two stanzas; stanza 0 holds a
// pointer to the start of stanza 1.  Text bytes are the game's (ASCII, 0x81
// for è).  Without pad_last the last stanza ends unpadded.
inline GameBytes make_script(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                             bool pad_last = true) {
    auto pad8 = [](GameBytes s) {
        while (s.size() % 8) s.push_back(0);
        return s;
    };
    GameBytes s1 = game_bytes("\x17\x01" + c + "\x1F" + d + std::string("\x17\x00", 2));
    if (pad_last) s1 = pad8(s1);
    GameBytes s0 = game_bytes("\x17\x01" + a + "\x1F" + b + "\x1B" + std::string("\x17\x00", 2));
    const size_t s0_body = s0.size();
    for (unsigned char x : {0x03, 0x10, 0x00, 0x00}) s0.push_back(x);
    s0 = pad8(s0);
    game_put_le16(s0, s0_body + 2, (uint32_t)s0.size());  // pointer target: start of stanza 1
    GameBytes block(16, 0);
    game_put_le32(block, 0, 16);
    const unsigned char words[6] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x02};
    std::copy(words, words + 6, block.begin() + 4);
    game_put_le16(block, 10, (uint32_t)(s0.size() / 8));
    game_put_le32(block, 12, 0xFFFFFFFFu);
    block.insert(block.end(), s0.begin(), s0.end());
    block.insert(block.end(), s1.begin(), s1.end());
    const uint32_t at = 256;
    GameBytes file(at, 0);
    for (size_t i = 0; i < at; i++) file[i] = (unsigned char)(i * 7 + 3);
    for (uint32_t w = 132; w <= 204; w += 8) game_put_le32(file, w, 0);
    game_put_le32(file, 120, (uint32_t)block.size());
    game_put_le32(file, 124, at);
    game_put_le32(file, 132, at + (uint32_t)block.size());
    game_put_le32(file, 232, at + (uint32_t)block.size() + 8);
    file.insert(file.end(), block.begin(), block.end());
    const std::string trailer = "TRAILER-DATA-0123";
    file.insert(file.end(), trailer.begin(), trailer.end());
    return file;
}

}  // namespace vt

#endif
