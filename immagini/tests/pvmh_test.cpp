#include <gtest/gtest.h>

#include <cstring>

#include "image_fixtures.h"
#include "immagini.h"

namespace {

using it::Bytes;

// The game's packs: a table of 38-byte entries from 12 (names at
// 14 + 38·i), `spare` bytes after it, data from 8 + H in slots of 6176
// bytes, each a 128 × 128 VQ texture of 6160 bytes and 16 bytes more.
Bytes game_pack(const std::vector<std::string>& names, size_t spare = 4) {
    size_t header = 4 + 38 * names.size() + spare;
    Bytes p = {'P', 'V', 'M', 'H', (uint8_t)header, (uint8_t)(header >> 8), 0, 0, 0x0F, 0};
    p.resize(8 + header, 0);
    p[10] = (uint8_t)names.size();
    for (size_t i = 0; i < names.size(); i++) memcpy(&p[14 + 38 * i], names[i].data(), names[i].size());
    for (size_t i = 0; i < names.size(); i++) {
        Bytes tex = it::make_texture(0x01, 0x03, 128, 128, it::noise(2048 + 4096, (uint32_t)i + 1), false);
        p.insert(p.end(), tex.begin(), tex.end());
        Bytes tail(16, (uint8_t)(0xA0 + i));
        p.insert(p.end(), tail.begin(), tail.end());
    }
    return p;
}

// A pack of other games: GBIX blocks, textures of any size one after the
// other, padding between them.
Bytes chunk_pack() {
    Bytes p = {'P', 'V', 'M', 'H', 0x60, 0, 0, 0, 0x0F, 0, 2, 0};
    p.resize(8 + 0x60, 0);
    memcpy(&p[14], "piccola", 7);
    memcpy(&p[14 + 38], "grande", 6);
    Bytes a = it::make_texture(0x01, 0x01, 4, 4, it::noise(32, 5));
    Bytes b = it::make_texture(0x00, 0x09, 8, 2, it::noise(32, 6));
    p.insert(p.end(), a.begin(), a.end());
    p.insert(p.end(), 12, 0);
    p.insert(p.end(), b.begin(), b.end());
    p.insert(p.end(), 5, 0xEE);
    return p;
}

Bytes numbered(Bytes pack) {
    pack[12] = 1;
    pack[12 + 38] = 2;
    return pack;
}

// Texture i of the pack, edited: its top left pixel takes another colour.
Bytes edited_texture(const Bytes& pack, const PvmhEntry& e) {
    Image img;
    std::string err;
    EXPECT_EQ(texture_to_image(pack.data() + e.offset, e.size, nullptr, 0, &img, &err), 0) << err;
    img.pixels[0] ^= 0xFF;
    img.pixels[1] ^= 0xFF;
    Bytes out;
    EXPECT_EQ(image_to_texture(pack.data() + e.offset, e.size, img, nullptr, 0, &out, nullptr, &err), 0) << err;
    return out;
}

TEST(Pvmh, EntriesOfBothLayouts) {
    struct {
        const char* what;
        Bytes pack;
        std::vector<PvmhEntry> entries;
    } cases[] = {
        {"game's slots", game_pack({"uno", "due", std::string(28, 'n')}),
         {{"uno", 130, 6160}, {"due", 130 + 6176, 6160}, {std::string(28, 'n'), 130 + 2 * 6176, 6160}}},
        // The table ends where the data begins: 12 + 6 · 38 = 240.
        {"table filling the header", game_pack({"a", "b", "c", "d", "e", "f"}, 0),
         {{"a", 240, 6160}, {"b", 240 + 6176, 6160}, {"c", 240 + 2 * 6176, 6160},
          {"d", 240 + 3 * 6176, 6160}, {"e", 240 + 4 * 6176, 6160}, {"f", 240 + 5 * 6176, 6160}}},
        {"chunks by their lengths", chunk_pack(), {{"piccola", 0x68, 64}, {"grande", 0x68 + 64 + 12, 64}}},
        // Packs of other games number their entries from the first one's
        // word right after a 16-bit count.
        {"16-bit count before numbered entries", numbered(chunk_pack()),
         {{"piccola", 0x68, 64}, {"grande", 0x68 + 64 + 12, 64}}},
    };
    for (const auto& c : cases) {
        std::vector<PvmhEntry> got;
        std::string err;
        ASSERT_EQ(pvmh_entries(c.pack.data(), c.pack.size(), &got, &err), 0) << c.what << ": " << err;
        ASSERT_EQ(got.size(), c.entries.size()) << c.what;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].name, c.entries[i].name) << c.what;
            EXPECT_EQ(got[i].offset, c.entries[i].offset) << c.what << " " << i;
            EXPECT_EQ(got[i].size, c.entries[i].size) << c.what << " " << i;
        }
    }
}

TEST(Pvmh, RebuiltWithOneTextureEditedEveryOtherByteUnchanged) {
    for (Bytes pack : {game_pack({"uno", "due", "tre"}), chunk_pack()}) {
        std::vector<PvmhEntry> entries;
        std::string err;
        ASSERT_EQ(pvmh_entries(pack.data(), pack.size(), &entries, &err), 0) << err;
        std::vector<Bytes> textures(entries.size());
        textures[1] = edited_texture(pack, entries[1]);
        ASSERT_EQ(textures[1].size(), entries[1].size);
        Bytes out;
        ASSERT_EQ(pvmh_rebuild(pack.data(), pack.size(), textures, &out, &err), 0) << err;
        ASSERT_EQ(out.size(), pack.size());
        size_t from = entries[1].offset, to = from + entries[1].size;
        for (size_t i = 0; i < pack.size(); i++) {
            uint8_t want = i >= from && i < to ? textures[1][i - from] : pack[i];
            ASSERT_EQ(out[i], want) << "byte " << i;
        }
        EXPECT_FALSE(out == pack);
    }
}

TEST(Pvmh, BrokenPacksAndTexturesThatDoNotFitAreRefused) {
    Bytes game = game_pack({"uno"});
    Bytes cut = chunk_pack();
    cut.resize(cut.size() - 30);
    Bytes lying = game;
    lying[10] = 200;
    lying[11] = 1;
    // The header one byte short of the table; the data kept in its slots.
    Bytes short_header = game_pack({"a", "b", "c", "d", "e", "f"}, 0);
    short_header[4]--;
    struct {
        const char* what;
        Bytes pack;
        std::string message;
    } cases[] = {
        {"no pack", {'P', 'V', 'M'}, "Il file non è un archivio PVMH di Vestria 2"},
        {"wrong magic", Bytes(200, 'x'), "Il file non è un archivio PVMH di Vestria 2"},
        {"header past the end", {'P', 'V', 'M', 'H', 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "L'intestazione dell'archivio PVMH è più lunga del file"},
        {"table past the header", lying, "L'archivio PVMH dichiara 456 texture ma la tabella non entra nell'intestazione"},
        {"table one byte past the header", short_header,
         "L'archivio PVMH dichiara 6 texture ma la tabella non entra nell'intestazione"},
        {"second chunk cut", cut, "La texture 1 (grande) dell'archivio PVMH manca o finisce oltre la fine del file"},
    };
    for (const auto& c : cases) {
        std::vector<PvmhEntry> got;
        std::string err;
        EXPECT_NE(pvmh_entries(c.pack.data(), c.pack.size(), &got, &err), 0) << c.what;
        EXPECT_EQ(err, c.message) << c.what;
    }

    std::vector<Bytes> textures = {Bytes(6161, 0)};
    Bytes out;
    std::string err;
    EXPECT_NE(pvmh_rebuild(game.data(), game.size(), textures, &out, &err), 0);
    EXPECT_EQ(err, "La texture uno è di 6161 byte e non entra nel suo posto di 6160 byte nell'archivio");
    textures.push_back({});
    EXPECT_NE(pvmh_rebuild(game.data(), game.size(), textures, &out, &err), 0);
    EXPECT_EQ(err, "L'archivio PVMH ha 1 texture, ne sono state date 2");
}

}  // namespace
