#include "afs_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "afs_writer.h"

#include "files.h"

namespace {

using demo::Bytes;

Bytes of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two members of 1 and 2048 bytes, as they are packed: header block, the
// first member at 2048 with its zero fill, the second at 4096 without one.
std::string packed() {
    std::string a(6144, '\0');
    a.replace(0, 8, vt::bytes({0x41, 0x46, 0x53, 0x00, 0x02, 0, 0, 0}));
    vt::put_le32(a, 8, 2048);
    vt::put_le32(a, 12, 1);
    vt::put_le32(a, 16, 4096);
    vt::put_le32(a, 20, 2048);
    a[2048] = 'x';
    for (size_t i = 4096; i < 6144; i++) a[i] = 'y';
    return a;
}

TEST(AfsView, ReadsTheTableOfAPackedArchive) {
    std::vector<demo::AfsMember> m;
    Bytes a = of(packed());
    ASSERT_TRUE(demo::readAfsTable(a, m));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].offset, 2048u);
    EXPECT_EQ(m[0].size, 1u);
    EXPECT_EQ(m[1].offset, 4096u);
    EXPECT_EQ(m[1].size, 2048u);
    demo::AfsLayout l;
    ASSERT_TRUE(demo::readAfsLayout(a, l));
    EXPECT_EQ(l.firstOffset, 2048u);
    EXPECT_EQ(l.alignment, 2048u);
    EXPECT_FALSE(l.hasNames) << "the words after the table are zero";
}

TEST(AfsView, RefusesTablesItCannotTrust) {
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } cases[] = {
        {"magic with a blank for the NUL", 3, " "},
        {"count past the end of the archive", 4, vt::bytes({0x00, 0x10, 0, 0})},
        {"member beyond the end", 20, vt::bytes({0x01, 0x08, 0, 0})},
    };
    for (const Case& c : cases) {
        std::string a = packed();
        a.replace(c.at, c.bytes.size(), c.bytes);
        std::vector<demo::AfsMember> m;
        EXPECT_FALSE(demo::readAfsTable(of(a), m)) << c.what;
    }
    std::vector<demo::AfsMember> m;
    EXPECT_FALSE(demo::readAfsTable(of("AFS"), m));
}

// The generator's archives as other games lay them out: more than 255
// entries behind a large header block, a smaller alignment, a name table
// behind the last member located by the words after the table.
TEST(AfsWriter, LaysOutHeaderBlockAlignmentAndNameTable) {
    std::vector<Bytes> members;
    demo::AfsShape shape;
    shape.headerBlock = 8192;
    shape.alignment = 32;
    for (size_t i = 0; i < 300; i++) {
        members.push_back(Bytes(i == 7 ? 0 : 1 + i % 50, uint8_t(i)));
        shape.names.push_back("m" + std::to_string(i));
    }
    Bytes a = demo::makeAfs(members, shape);
    demo::AfsLayout l;
    ASSERT_TRUE(demo::readAfsLayout(a, l));
    ASSERT_EQ(l.members.size(), 300u);
    EXPECT_EQ(l.firstOffset, 8192u);
    EXPECT_EQ(l.alignment, 32u);
    EXPECT_EQ(a.size() % 32, 0u);
    for (size_t i = 0; i < 300; i++) {
        const demo::AfsMember& m = l.members[i];
        ASSERT_EQ(m.size, members[i].size()) << i;
        EXPECT_TRUE(std::equal(members[i].begin(), members[i].end(), a.begin() + m.offset)) << i;
        if (i > 0) {
            EXPECT_EQ(m.offset, (l.members[i - 1].offset + l.members[i - 1].size + 31) / 32 * 32) << i;
        }
    }
    ASSERT_TRUE(l.hasNames);
    EXPECT_EQ(l.namesOffset, (l.members[299].offset + l.members[299].size + 31) / 32 * 32);
    EXPECT_EQ(l.namesSize, 300u * 48);
    EXPECT_EQ(l.names[12].substr(0, 4), std::string("m12\0", 4));
    EXPECT_EQ(demo::readLe16(reinterpret_cast<const uint8_t*>(&l.names[12][32])), 2001) << "the year of its date";
    EXPECT_EQ(l.nameSizes[12], members[12].size());
    for (size_t i = 8 + 8 * 300 + 8; i < 8192; i++) ASSERT_EQ(a[i], 0) << "header block past the table and name words, at " << i;
}

}  // namespace
