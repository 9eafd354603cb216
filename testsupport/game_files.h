// Game files built for the tests: AFS archives in the layouts games give
// them (beyond what Arcolet -c makes) and PVR textures.  Header-only, so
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

}  // namespace vt

#endif
