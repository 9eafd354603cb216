#include "game_tree.h"

#include <filesystem>

#include "afs_writer.h"
#include "file_io.h"
#include "font.h"
#include "item_table.h"
#include "l62c_bytes.h"
#include "more_scenes.h"
#include "pvmh_pack.h"
#include "sample_script.h"
#include "texture.h"

namespace demo {

namespace {

// Bytes of no known kind, the same for the same seed.
Bytes filler(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (uint8_t& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = uint8_t(x);
    }
    // Never the start of a kind the tools recognise.
    if (!b.empty()) b[0] = 0x7E;
    return b;
}

bool compressed(const std::string& scene, Bytes& out) {
    Bytes plain = sceneScript(scene);
    std::vector<unsigned char> packed;
    if (plain.empty() || l62c_compress_bytes(plain.data(), plain.size(), &packed) != 0) return false;
    out.assign(packed.begin(), packed.end());
    return true;
}

}  // namespace

Bytes sceneScript(const std::string& scene) {
    Bytes file;
    BuildResult r = scene == "gate" ? sampleScriptFile(file)
                    : scene == "forest" ? forestScriptFile(file)
                    : scene == "inn"    ? innScriptFile(file)
                                        : kUnknownMark;
    return r == kBuilt ? file : Bytes();
}

bool makeGameTree(std::vector<GameFile>& files) {
    files.clear();
    Bytes gate, forest, inn;
    if (!compressed("gate", gate) || !compressed("forest", forest) || !compressed("inn", inn)) return false;

    AfsShape named;
    named.names = {"gate.l62c", "items.bin", "emblem.pvr"};
    files.push_back({kEventsArchive, makeAfs({gate, sampleItemTable(), sampleColourTexture(32)}, named)});

    AfsShape inner;
    inner.headerBlock = 512;
    inner.alignment = 32;
    Bytes innerArchive = makeAfs({forest, sampleColourTexture(16), filler(700, 1)}, inner);
    files.push_back({kWorldArchive, makeAfs({sampleTexture(kSampleTextureSide), innerArchive, filler(5000, 2)}, AfsShape())});

    std::vector<Bytes> voices;
    for (size_t i = 0; i < kVoicesCount; i++)
        voices.push_back(i == kInnMember ? inn : filler(i == kEmptyVoice ? 0 : 64 + (i * 389) % 3000, uint32_t(100 + i)));
    AfsShape many;
    many.headerBlock = kVoicesHeaderBlock;
    files.push_back({kVoicesArchive, makeAfs(voices, many)});

    files.push_back({kIconPack, makePvmh({{"icon_sword", sampleVqTexture(1)},
                                          {"icon_shield", sampleVqTexture(2)},
                                          {"icon_potion", sampleVqTexture(3)}})});
    files.push_back({kSmallFontFile, packTilemap(sampleGlyphs(kSmallFont), kSmallFont)});
    files.push_back({kLargeFontFile, packTilemap(sampleGlyphs(kLargeFont), kLargeFont)});
    return true;
}

bool writeGameTree(const std::string& dir, const std::vector<GameFile>& files) {
    for (const GameFile& f : files) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(dir) / f.path;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec || !writeFile(p.string(), f.bytes)) return false;
    }
    return true;
}

}  // namespace demo
