#include "dump_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two stanzas; the first padded with two zero bytes, the second starting
// with a ref mark.
const std::string kDump =
    "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">"
    "\n<stanza label=\"0100\">\n<text>Hello.\nBye.\n</text>{00}{00}\n</stanza>"
    "\n<stanza label=\"0200\">\n<ref type=\"10\" num=\"0000\"/>Go.\n<ptr type=\"10\" num=\"0000\"/>\n</stanza>"
    "\n</vestriaDump>";

TEST(DumpEdit, ReplacesLinesAndCountsGrowthPerStanza) {
    const demo::Translation t[] = {
        {"Hello.", "Ehi."},            // 6 -> 4: a stanza may shrink
        {"Go.", "Andiamo là."},        // 3 -> 11: à is one script byte, two in UTF-8
    };
    std::string edited;
    std::vector<long> growth;
    size_t failed = 99;
    ASSERT_EQ(demo::translateDump(kDump, t, 2, edited, growth, failed), demo::kEdited);
    EXPECT_EQ(edited,
              "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">"
              "\n<stanza label=\"0100\">\n<text>Ehi.\nBye.\n</text>{00}{00}\n</stanza>"
              "\n<stanza label=\"0200\">\n<ref type=\"10\" num=\"0000\"/>Andiamo là.\n<ptr type=\"10\" "
              "num=\"0000\"/>\n</stanza>"
              "\n</vestriaDump>");
    EXPECT_EQ(growth, (std::vector<long>{-2, 8}));
}

TEST(DumpEdit, RefusesWhatItCannotPlaceSafely) {
    struct Case {
        demo::Translation t;
        demo::EditResult result;
    } cases[] = {
        {{"Farewell.", "Addio."}, demo::kLineMissing},
        {{"0.1b9", "0.1b4"}, demo::kLineMissing},     // in the root tag, in no stanza
        {{"ef", "x"}, demo::kLineMissing},            // only inside markup: "<ref", "<stanza label"
        {{"00", "x"}, demo::kLineMissing},            // only inside the braced codes {00}
        {{"o", "ò"}, demo::kLineRepeated},            // in both stanzas
        {{"Bye.", "Tsch\xC3\xBC" "ss."}, demo::kBadLetter},  // ü is not in the game's table
        {{"Bye.", "Ciao <3"}, demo::kBadLetter},      // markup needs its escaped form
        {{"Bye.", "Ciao\nciao"}, demo::kBadLetter},
        {{"", "x"}, demo::kBadLetter},
    };
    for (const Case& c : cases) {
        const demo::Translation lines[] = {{"Hello.", "Salve."}, c.t};
        std::string edited;
        std::vector<long> growth;
        size_t failed = 99;
        EXPECT_EQ(demo::translateDump(kDump, lines, 2, edited, growth, failed), c.result) << c.t.english;
        EXPECT_EQ(failed, 1u) << c.t.english;
    }
}

TEST(DumpEdit, PaddingGoesBeforeEachStanzaEnd) {
    std::vector<size_t> ends = demo::stanzaEnds(kDump);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(kDump.compare(ends[0], 10, "\n</stanza>"), 0);
    EXPECT_EQ(kDump.compare(ends[1], 10, "\n</stanza>"), 0);
    std::string padded = demo::withPadding(kDump, {3, 0});
    EXPECT_EQ(padded,
              "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">"
              "\n<stanza label=\"0100\">\n<text>Hello.\nBye.\n</text>{00}{00}{00}{00}{00}\n</stanza>"
              "\n<stanza label=\"0200\">\n<ref type=\"10\" num=\"0000\"/>Go.\n<ptr type=\"10\" num=\"0000\"/>\n</stanza>"
              "\n</vestriaDump>");
    EXPECT_EQ(demo::withPadding(kDump, {0, 0}), kDump);
}

}  // namespace
