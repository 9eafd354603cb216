// The table reader and writer the workbench shares with Arcolet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afs_bytes.h"
#include "afs_table.h"
#include "files.h"

namespace {

const unsigned char* u(const std::string& s) { return (const unsigned char*)s.data(); }

TEST(AfsTable, WritesWhatItReads) {
    unsigned char head[8 + 8 * 2] = {};
    afs_write_head(head, 2);
    afs_write_entry(head + afs_entry_place(0), AfsEntry{0x800, 7});
    afs_write_entry(head + afs_entry_place(1), AfsEntry{0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(std::string((const char*)head, 24),
              afs_test::header({{0x800, 7}, {0xFFFFFFFFu, 0x80000000u}}, 2));
    std::vector<AfsEntry> e;
    ASSERT_EQ(afs_read_entries(head, sizeof head, 2, &e), AfsTableRead::kOk);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].offset, 0xFFFFFFFFu);
    EXPECT_EQ(e[1].size, 0x80000000u);
    EXPECT_EQ(afs_table_end(2), sizeof head);
}

TEST(AfsTable, RefusesWhatIsNoTable) {
    const std::string two = afs_test::header({{16, 0}, {16, 0}}, 2);
    struct Case {
        std::string bytes;
        uint32_t max;
        AfsTableRead want;
    } cases[] = {
        {two, 2, AfsTableRead::kOk},
        {two.substr(0, 23), 2, AfsTableRead::kOutsideFile},  // the last size cut short
        {two, 1, AfsTableRead::kTooMany},
        {"AFS", 2, AfsTableRead::kNotAnArchive},
        {"AFSX" + two.substr(4), 2, AfsTableRead::kNotAnArchive},
        {afs_test::header({}, 0xFFFFFFFFu), 0xFFFFFFFFu, AfsTableRead::kOutsideFile},
    };
    for (const Case& c : cases) {
        std::vector<AfsEntry> e;
        EXPECT_EQ(afs_read_entries(u(c.bytes), c.bytes.size(), c.max, &e), c.want) << c.bytes.size();
    }
}

// A name table after one member of 4 bytes, its pointer at 16 (after the
// table) or at 2040 (the header block's end).
TEST(AfsTable, FindsTheNameTableOnlyWhereItFits) {
    struct Case {
        uint64_t pointer;
        uint32_t names_at, names_size;
        uint64_t max;
        uint64_t want;
    } cases[] = {
        {16, 2052, 48, 1 << 20, 16},
        {2040, 2052, 48, 1 << 20, 2040},
        {16, 2052, 47, 1 << 20, 0},    // no room for the member's entry
        {16, 2050, 48, 1 << 20, 0},    // covers the member
        {16, 2052, 48, 47, 0},         // larger than the reader takes
        {16, 2052, 49, 1 << 20, 0},    // past the file
        {16, 1024, 48, 1 << 20, 0},    // inside the header block
    };
    for (const Case& c : cases) {
        std::string b = afs_test::header({{2048, 4}}, 1);
        b.resize(2052 + 48, '\0');
        vt::put_le32(b, c.pointer, c.names_at);
        vt::put_le32(b, c.pointer + 4, c.names_size);
        memcpy(&b[2052], "uno.bin", 7);
        vt::put_le32(b, 2052 + 32, 2004);
        vt::put_le32(b, 2052 + 44, 4);
        std::vector<AfsEntry> e;
        ASSERT_EQ(afs_read_entries(u(b), b.size(), 1, &e), AfsTableRead::kOk);
        AfsEntry names;
        EXPECT_EQ(afs_find_names(u(b), b.size(), e, 2048, c.max, &names), c.want) << c.pointer << " " << c.names_size;
        if (c.want == 0) continue;
        EXPECT_EQ(names.offset, c.names_at);
        const AfsName n = afs_read_name(u(b) + names.offset, 0);
        EXPECT_EQ(n.name, "uno.bin");
        EXPECT_EQ(n.date[0], 2004);
        EXPECT_EQ(n.size, 4u);
        afs_write_name_size((unsigned char*)&b[names.offset], 0, 9);
        EXPECT_EQ(afs_read_name(u(b) + names.offset, 0).size, 9u);
    }
}

}  // namespace
