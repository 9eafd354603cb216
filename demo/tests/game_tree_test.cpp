// The sample game holds what the road relies on: the archives' shapes, the
// scenes where the road looks for them, the pack's slots, both fonts.
#include "game_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "afs_view.h"
#include "font.h"
#include "l62c_bytes.h"
#include "pvmh_pack.h"
#include "pvmh_table.h"
#include "texture.h"

namespace {

using demo::Bytes;

Bytes member(const Bytes& archive, size_t i) {
    demo::AfsLayout l;
    if (!demo::readAfsLayout(archive, l) || i >= l.members.size()) return Bytes();
    return Bytes(archive.begin() + l.members[i].offset, archive.begin() + l.members[i].offset + l.members[i].size);
}

Bytes expanded(const Bytes& l62c) {
    std::vector<unsigned char> out;
    if (l62c_expand_bytes(l62c.data(), l62c.size(), &out) != 0) return Bytes();
    return Bytes(out.begin(), out.end());
}

std::map<std::string, Bytes> tree() {
    std::vector<demo::GameFile> files;
    EXPECT_TRUE(demo::makeGameTree(files));
    std::map<std::string, Bytes> byPath;
    for (const demo::GameFile& f : files) byPath[f.path] = f.bytes;
    return byPath;
}

TEST(GameTree, ArchivesHaveTheShapesTheRoadChecks) {
    std::map<std::string, Bytes> t = tree();
    demo::AfsLayout events, world, inner, voices;
    ASSERT_TRUE(demo::readAfsLayout(t[demo::kEventsArchive], events));
    ASSERT_TRUE(demo::readAfsLayout(t[demo::kWorldArchive], world));
    ASSERT_TRUE(demo::readAfsLayout(member(t[demo::kWorldArchive], demo::kInnerMember), inner));
    ASSERT_TRUE(demo::readAfsLayout(t[demo::kVoicesArchive], voices));

    EXPECT_TRUE(events.hasNames);
    ASSERT_EQ(events.names.size(), 3u);
    EXPECT_EQ(events.names[demo::kGateMember].substr(0, 10), std::string("gate.l62c\0", 10));
    EXPECT_FALSE(world.hasNames);
    EXPECT_EQ(inner.firstOffset, 512u);
    EXPECT_EQ(inner.alignment, 32u);
    ASSERT_EQ(voices.members.size(), demo::kVoicesCount);
    EXPECT_EQ(voices.firstOffset, demo::kVoicesHeaderBlock);
    EXPECT_EQ(voices.members[demo::kEmptyVoice].size, 0u);

    struct Scene {
        const char* name;
        Bytes l62c;
    } scenes[] = {
        {"gate", member(t[demo::kEventsArchive], demo::kGateMember)},
        {"forest", member(member(t[demo::kWorldArchive], demo::kInnerMember), demo::kForestMember)},
        {"inn", member(t[demo::kVoicesArchive], demo::kInnMember)},
    };
    for (const Scene& s : scenes) {
        ASSERT_GE(s.l62c.size(), 4u) << s.name;
        EXPECT_EQ(std::string(s.l62c.begin(), s.l62c.begin() + 4), "L62C") << s.name;
        Bytes plain = demo::sceneScript(s.name);
        EXPECT_FALSE(plain.empty()) << s.name;
        EXPECT_EQ(expanded(s.l62c), plain) << s.name;
    }
    EXPECT_EQ(member(t[demo::kWorldArchive], demo::kVillageMember), demo::sampleTexture(demo::kSampleTextureSide));
}

TEST(GameTree, PackKeepsTheGameSlotsAndFontsTheirLengths) {
    std::map<std::string, Bytes> t = tree();
    const Bytes& p = t[demo::kIconPack];
    ASSERT_GE(p.size(), 14u);
    EXPECT_EQ(std::string(p.begin(), p.begin() + 4), "PVMH");
    const size_t data = 8 + demo::readLe32(&p[4]);
    EXPECT_EQ(demo::readLe32(&p[10]), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[14 + 38])), "icon_shield");
    ASSERT_EQ(p.size(), data + 3 * kPvmhSlotSize);
    EXPECT_GE(data, 14u + 3 * 38);
    for (unsigned i = 0; i < 3; i++) {
        Bytes slot(p.begin() + data + kPvmhSlotSize * i, p.begin() + data + kPvmhSlotSize * (i + 1));
        Bytes texture(slot.begin(), slot.begin() + demo::kVqTextureSize);
        EXPECT_EQ(texture, demo::sampleVqTexture(i + 1)) << i;
        EXPECT_EQ(slot.back(), 0xA0 + i + 15) << "the slot's end is its own, " << i;
    }
    EXPECT_EQ(t[demo::kSmallFontFile].size(), demo::kSmallFont.tilemapLength());
    EXPECT_EQ(t[demo::kLargeFontFile].size(), demo::kLargeFont.tilemapLength());
}

}  // namespace
