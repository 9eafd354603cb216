// The layout checks of a rebuilt archive hold for a rebuild in the image of
// the original and fail for each way a rebuild can break it.
#include "archive_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "afs_view.h"
#include "afs_writer.h"

namespace {

using demo::Bytes;

const std::vector<Bytes> kMembers = {Bytes(100, 'a'), Bytes(3000, 'b'), Bytes(7, 'c')};

demo::AfsShape named() {
    demo::AfsShape s;
    s.headerBlock = 4096;
    s.alignment = 512;
    s.names = {"one", "two", "three"};
    return s;
}

int failures(const Bytes& original, const Bytes& rebuilt, const std::set<size_t>& edited) {
    demo::CheckList c;
    demo::checkArchiveLayout(c, "test.afs", original, rebuilt, edited);
    return c.failures();
}

TEST(ArchiveChecks, ARebuildInTheImageOfTheOriginalHolds) {
    Bytes original = demo::makeAfs(kMembers, named());
    EXPECT_EQ(failures(original, original, {}), 0);
    std::vector<Bytes> edited = kMembers;
    edited[1] = Bytes(5000, 'B');  // grows past its fill: the members behind it move
    EXPECT_EQ(failures(original, demo::makeAfs(edited, named()), {1}), 0);
}

TEST(ArchiveChecks, EachBrokenRebuildIsSeen) {
    const Bytes original = demo::makeAfs(kMembers, named());
    demo::AfsLayout l;
    ASSERT_TRUE(demo::readAfsLayout(original, l));
    struct Case {
        const char* what;
        std::function<Bytes()> rebuild;
    } cases[] = {
        {"an unedited member changed", [&] { Bytes b = original; b[l.members[2].offset] = 'x'; return b; }},
        {"a byte of the header block past the table",
         [&] { Bytes b = original; b[4000] = 1; return b; }},
        {"fill after a member not zero", [&] { Bytes b = original; b[l.members[0].offset + 100] = 1; return b; }},
        {"a date in the name table", [&] { Bytes b = original; b[l.namesOffset + 48 + 33] ^= 1; return b; }},
        {"the name table dropped",
         [&] { demo::AfsShape s = named(); s.names.clear(); return demo::makeAfs(kMembers, s); }},
        {"a smaller header block",
         [&] { demo::AfsShape s = named(); s.headerBlock = 2048; return demo::makeAfs(kMembers, s); }},
        {"another alignment",
         [&] { demo::AfsShape s = named(); s.alignment = 16; return demo::makeAfs(kMembers, s); }},
        {"a member lost",
         [&] { demo::AfsShape s = named(); s.names.pop_back(); return demo::makeAfs({kMembers[0], kMembers[1]}, s); }},
    };
    for (const Case& c : cases) EXPECT_GT(failures(original, c.rebuild(), {}), 0) << c.what;
}

}  // namespace
