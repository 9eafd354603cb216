#include "afs_view.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_TRUE(demo::hasPackedLayout(a, m));
}

TEST(AfsView, RefusesTablesItCannotTrust) {
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } cases[] = {
        {"magic with a blank for the NUL", 3, " "},
        {"count past the header block", 4, vt::bytes({0x00, 0x01, 0, 0})},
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

TEST(AfsView, LayoutFaultsAreSeen) {
    struct Case {
        const char* what;
        size_t at;
        char value;
    } cases[] = {
        {"a byte after the table", 30, 1},
        {"fill after the first member not zero", 2049, 'z'},
        {"first member not at 2048", 9, 0x09},
    };
    for (const Case& c : cases) {
        std::string a = packed();
        a[c.at] = c.value;
        std::vector<demo::AfsMember> m;
        Bytes b = of(a);
        ASSERT_TRUE(demo::readAfsTable(b, m)) << c.what;
        EXPECT_FALSE(demo::hasPackedLayout(b, m)) << c.what;
    }
    std::string longer = packed() + std::string(2048, '\0');  // a block no member uses
    std::vector<demo::AfsMember> m;
    Bytes b = of(longer);
    ASSERT_TRUE(demo::readAfsTable(b, m));
    EXPECT_FALSE(demo::hasPackedLayout(b, m));
}

}  // namespace
