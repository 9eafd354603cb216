// Laying a container out again: the original's bytes with its own sizes,
// its alignment and fill with new ones.
#include <gtest/gtest.h>

#include "layout.h"

namespace {

// The container the pieces of a plan make, with member i filled with 'a'+i
// and the skeleton read from skel.
std::string assemble(const Plan& plan, const std::string& skel) {
    std::string out;
    for (const Piece& p : plan.pieces) {
        switch (p.type) {
        case Piece::kSkeleton:
        case Piece::kNames: out += skel.substr(p.from, p.size); break;
        case Piece::kZeros: out += std::string(p.size, '\0'); break;
        case Piece::kMember: out += std::string(p.size, (char)('a' + p.from)); break;
        }
    }
    return out;
}

// Header of 16 bytes "H...", members at 2048-aligned places with
// recognisable fill, a name table, a tail.
struct Sample {
    Layout l;
    std::string file, skel;
};

Sample sample(bool names) {
    Sample s;
    s.l.header_size = 16;
    s.l.offsets = {16, 48, 48, 96};
    s.l.sizes = {20, 30, 0, 10};
    s.l.alignment = 16;
    s.file = std::string(16, 'H') + std::string(20, 'a') + std::string(12, '.') + std::string(30, 'b') +
             std::string(18, '.') + std::string(10, 'd') + std::string(6, '.');
    if (names) {
        s.l.has_names = true;
        s.l.names_offset = 112;
        s.l.names_size = 8;
        s.file += std::string(8, 'N') + "TT";
    }
    s.l.file_size = s.file.size();
    for (size_t i = 0; i < s.file.size(); i++)
        if (s.file[i] < 'a' || s.file[i] > 'd') s.skel += s.file[i];
    return s;
}

TEST(Layout, OriginalSizesGiveTheOriginalBytes) {
    for (bool names : {false, true}) {
        Sample s = sample(names);
        EXPECT_EQ(layout_alignment(s.l), 16u);
        EXPECT_EQ(layout_check(s.l), "");
        EXPECT_EQ(skeleton_size(s.l), s.skel.size());
        Plan plan;
        ASSERT_EQ(layout_plan(s.l, s.l.sizes, &plan), "");
        EXPECT_EQ(assemble(plan, s.skel), s.file) << names;
        EXPECT_EQ(plan.offsets, s.l.offsets);
    }
}

TEST(Layout, GrownMemberMovesTheRestOnTheAlignment) {
    Sample s = sample(true);
    Plan plan;
    ASSERT_EQ(layout_plan(s.l, {20, 40, 0, 10}, &plan), "");
    // b grows by 10: d moves from 96 to 112 (next multiple of 16 after
    // 48 + 40 = 88, plus the 16 the original left beyond its fill).
    EXPECT_EQ(plan.offsets[1], 48u);
    EXPECT_EQ(plan.offsets[3], 112u);
    EXPECT_EQ(plan.offsets[2], 48u);  // the empty member stays before b
    EXPECT_EQ(plan.names_offset, 128u);
    std::string out = assemble(plan, s.skel);
    EXPECT_EQ(out.size(), 138u);
    EXPECT_EQ(out.substr(88, 8), std::string(8, '\0'));     // zero fill up to 96
    EXPECT_EQ(out.substr(96, 16), std::string(16, '.'));    // then what lay beyond
    EXPECT_EQ(out.substr(128, 10), std::string(8, 'N') + "TT");
    // Shrunk to nothing is still a member in its place.
    ASSERT_EQ(layout_plan(s.l, {20, 0, 0, 10}, &plan), "");
    EXPECT_EQ(plan.offsets[3], 64u);
}

TEST(Layout, TightlyPackedStaysTight) {
    Layout l;
    l.header_size = 3;
    l.offsets = {3, 8, 9};
    l.sizes = {5, 1, 7};
    l.file_size = 16;
    l.alignment = layout_alignment(l);
    EXPECT_EQ(l.alignment, 1u);
    Plan plan;
    ASSERT_EQ(layout_plan(l, {6, 1, 7}, &plan), "");
    EXPECT_EQ(plan.offsets, (std::vector<uint64_t>{3, 9, 10}));
    EXPECT_EQ(plan.total, 17u);
}

TEST(Layout, RefusesWhatCannotBeLaidOut) {
    Layout l;
    l.header_size = 8;
    l.offsets = {8, 12};
    l.sizes = {8, 4};
    l.file_size = 32;
    EXPECT_EQ(layout_check(l), "membri sovrapposti");
    l.offsets = {8, 30};
    EXPECT_EQ(layout_check(l), "un membro esce dal file");
    l.offsets = {8, 16};
    l.sizes = {8, 0};
    l.alignment = 8;
    Plan plan;
    EXPECT_NE(layout_plan(l, {8, 3}, &plan), "");
    EXPECT_NE(layout_plan(l, {8}, &plan), "");
}

}  // namespace
