#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "b4_test_util.h"
#include "block_layout.h"
#include "dumper.h"
#include "files.h"
#include "platform.h"

namespace {

using vt::crlf;
using b4test::dump;
using b4test::dump_text;
using b4test::make_block;
using vt::bytes;

struct UnitCase {
    const char* what;
    std::string stanza;    // the bytes of a one-stanza block's only stanza
    const char* expected;  // its content in the dump text (line feeds)
};

// The stanza is the last one, so it runs to the end of the block: the rows
// at the bottom cut an instruction short there.
TEST(B4Dump, EveryElementAndTableText) {
    const UnitCase cases[] = {
        {"pointer", bytes({0x03, 0x10, 0x34, 0x12}), "\n<ptr num=\"0000\"/>"},
        {"03 20 is no pointer here", bytes({0x03, 0x20, 0x12, 0x34}), "\n<op03 value=\"201234\"/>"},
        {"op04", bytes({0x04, 0xAB}), "\n<op04 value=\"AB\"/>"},
        {"op05", bytes({0x05, 0x01, 0x02}), "\n<op05 value=\"0102\"/>"},
        {"op06", bytes({0x06, 0x01, 0x02, 0x03}), "\n<op06 value=\"010203\"/>"},
        {"op08", bytes({0x08, 0x01, 0x02, 0x03}), "\n<op08 value=\"010203\"/>"},
        {"op09", bytes({0x09, 0x01, 0x02, 0x03, 0x04}), "\n<op09 value=\"01020304\"/>"},
        {"op0A", bytes({0x0A, 1, 2, 3, 4, 5, 6}), "\n<op0A value=\"010203040506\"/>"},
        {"op0B", bytes({0x0B, 0xFE, 0xFF}), "\n<op0B value=\"FEFF\"/>"},
        {"op0C", bytes({0x0C, 0x00}), "\n<op0C value=\"00\"/>"},
        {"op0D", bytes({0x0D, 0x7F}), "\n<op0D value=\"7F\"/>"},
        {"op0F", bytes({0x0F, 0x10}), "\n<op0F value=\"10\"/>"},
        {"op10", bytes({0x10, 1, 2, 3, 4, 5, 6, 7}), "\n<op10 value=\"01020304050607\"/>"},
        {"op11", bytes({0x11, 0xA, 0xB, 0xC}), "\n<op11 value=\"0A0B0C\"/>"},
        {"op14", bytes({0x14, 1, 2, 3, 4, 5}), "\n<op14 value=\"0102030405\"/>"},
        {"op15", bytes({0x15, 1, 2, 3, 4}), "\n<op15 value=\"01020304\"/>"},
        {"text end", bytes({0x17, 0x00}), "\n</text>"},
        {"text start", bytes({0x17, 0x01}), "\n<text>"},
        {"unk", bytes({0x17, 0x20, 0xAB, 0xCD}), "\n<unk value=\"ABCD\"/>"},
        {"selection is two bytes", bytes({0x17, 0x40, 0x41}), "\n<selection/>A"},
        {"item", bytes({0x17, 0x80, 0x12, 0x34}), "\n<item num=\"1234\"/>"},
        {"17 with another second byte", bytes({0x17, 0x05, 0x0B, 0x0C}), "{17}\n<op05 value=\"0B0C\"/>"},
        {"portrait", bytes({0x18, 0x01, 0x02}), "\n<portrait num=\"0102\"/>"},
        {"op1C", bytes({0x1C, 0x09}), "\n<op1C value=\"09\"/>"},
        {"pause", bytes({0x1D, 0xFF, 0x0F}), "\n<pause/>"},
        {"op1D FF", bytes({0x1D, 0xFF, 0x10}), "\n<op1D value=\"FF10\"/>"},
        {"op1D has two bytes only", bytes({0x1D, 0x05, 0x06, 0x07}), "\n<op1D value=\"0506\"/>{07}"},
        {"07 is text; what follows is fresh", bytes({0x07, 0x41, 0x42}), "{07}AB"},
        {"0E 16 1E are text", bytes({0x0E, 0x16, 0x1E}), "{0E}{16}{1E}"},
        {"unknown low codes", bytes({0x00, 0x01, 0x02, 0x12, 0x13, 0x19}), "{00}{01}{02}{12}{13}{19}"},
        {"new wait line", bytes({0x1A, 0x1B, 0x1F, 0x42}), "\n<new/>\n<wait/>\nB"},
        {"escaped ASCII", bytes({0x3C, 0x7B, 0x7D, 0x7F, 0x20, 0x7E}), "<;{{}}{7F} ~"},
        {"80-8B braced in this build", bytes({0x80, 0x81, 0x8A, 0x8B, 0x8C, 0xFF}), "{80}{81}{8A}{8B}{8C}{FF}"},
        // Cut short by the end of the block: byte by byte, so nothing is lost.
        {"op05 cut short", bytes({0x41, 0x05, 0x01}), "A{05}{01}"},
        {"lone 17 at the end", bytes({0x17}), "{17}"},
        {"unk cut short", bytes({0x17, 0x20, 0x41}), "{17} A"},
        {"pointer cut short", bytes({0x03, 0x10, 0x12}), "{03}{10}{12}"},
        {"pause cut short", bytes({0x1D, 0xFF}), "{1D}{FF}"},
    };
    for (const UnitCase& c : cases) {
        b4test::DumpOut out = dump(make_block({c.stanza}));
        EXPECT_EQ(out.result, b4::kB4Ok) << c.what;
        EXPECT_EQ(out.text, crlf(dump_text({c.expected}))) << c.what;
    }
}

TEST(B4Dump, ExactTextOfATwoStanzaBlock) {
    // stanza 0: 17 01 41 1F 42 1B 17 00; stanza 1: 45
    std::string block = bytes({0x10, 0, 0, 0, 0x12, 0x34, 0, 0, 0x56, 0x78, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                               0x17, 0x01, 0x41, 0x1F, 0x42, 0x1B, 0x17, 0x00, 0x45});
    b4test::DumpOut out = dump(block);
    EXPECT_EQ(out.result, b4::kB4Ok);
    EXPECT_EQ(out.text,
              "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"1234\">\r\n<text>A\r\nB"
              "\r\n<wait/>\r\n</text>\r\n</stanza>\r\n<stanza label=\"5678\">E\r\n</stanza>\r\n</vestriaDump>");
}

struct RefCase {
    const char* what;
    std::vector<std::string> stanzas;
    std::vector<std::string> expected;
};

TEST(B4Dump, RefMarksOnlyForPointersAlreadyWritten) {
    const RefCase cases[] = {
        {"target: start of the next stanza",
         {bytes({0x03, 0x10, 0x08, 0x00, 0x41}), bytes({0x42})},
         {"\n<ptr num=\"0000\"/>A{00}{00}{00}", "\n<ref num=\"0000\"/>B"}},
        {"target later in the same stanza",
         {bytes({0x03, 0x10, 0x05, 0x00, 0x41, 0x42})},
         {"\n<ptr num=\"0000\"/>A\n<ref num=\"0000\"/>B"}},
        {"two pointers, one target: lower number first",
         {bytes({0x03, 0x10, 0x08, 0x00, 0x03, 0x10, 0x08, 0x00, 0x43})},
         {"\n<ptr num=\"0000\"/>\n<ptr num=\"0001\"/>\n<ref num=\"0000\"/>\n<ref num=\"0001\"/>C"}},
        {"target before the pointer, or the pointer itself",
         {bytes({0x41, 0x03, 0x10, 0x00, 0x00, 0x03, 0x10, 0x05, 0x00})},
         {"A\n<ptr num=\"0000\"/>\n<ptr num=\"0001\"/>"}},
        {"target inside an instruction's operands",
         {bytes({0x03, 0x10, 0x05, 0x00, 0x04, 0x01, 0x42})},
         {"\n<ptr num=\"0000\"/>\n<op04 value=\"01\"/>B"}},
        {"numbers run on across stanzas",
         {bytes({0x03, 0x10, 0x00, 0x01}), bytes({0x03, 0x10, 0x00, 0x01})},
         {"\n<ptr num=\"0000\"/>{00}{00}{00}{00}", "\n<ptr num=\"0001\"/>"}},
    };
    for (const RefCase& c : cases) {
        b4test::DumpOut out = dump(make_block(c.stanzas));
        EXPECT_EQ(out.result, b4::kB4Ok) << c.what;
        EXPECT_EQ(out.text, crlf(dump_text(c.expected))) << c.what;
    }
}

TEST(B4Dump, InstructionRunningPastItsStanzaIsShownWhole) {
    // stanza 0 (0..7) ends with 05 at 7; its operands are stanza 1's first
    // two bytes, which stanza 1 then shows again from its own start.
    std::string s0 = bytes({0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x05});
    b4test::DumpOut out = dump(make_block({s0, bytes({0x42, 0x43})}));
    EXPECT_EQ(out.text, crlf(dump_text({"AAAAAAA\n<op05 value=\"4243\"/>", "BC"})));
}

struct TableCase {
    const char* what;
    std::string block;
    b4::B4Result result;
    const char* text;  // expected dump text when the result is kB4Ok
};

TEST(B4Dump, StanzaTableShapes) {
    const TableCase cases[] = {
        {"no stanzas", bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>"},
        {"empty stanza: start equals the next start",
         bytes({0x10, 0, 0, 0, 0x41, 0x41, 0, 0, 0x42, 0x42, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x43}), b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"4141\">\r\n</stanza>"
         "\r\n<stanza label=\"4242\">C\r\n</stanza>\r\n</vestriaDump>"},
        {"decreasing starts: the first stanza is empty",
         bytes({0x10, 0, 0, 0, 0x41, 0x41, 1, 0, 0x42, 0x42, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                0x43, 0, 0, 0, 0, 0, 0, 0, 0x44}),
         b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"4141\">\r\n</stanza>"
         "\r\n<stanza label=\"4242\">C{00}{00}{00}{00}{00}{00}{00}D\r\n</stanza>\r\n</vestriaDump>"},
        {"start past the text area: empty",
         bytes({0x0C, 0, 0, 0, 0x41, 0x41, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x43}), b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"4141\">\r\n</stanza>"
         "\r\n</vestriaDump>"},
        // header 0A: numStanze (0A - 8) / 4 = 0, yet the walk visits offset 4
        {"header word not a multiple of 4", bytes({0x0A, 0, 0, 0, 0x41, 0x41, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n<stanza label=\"4141\">{FF}{FF}\r\n</stanza>"
         "\r\n</vestriaDump>"},
        {"header word below 8: no stanzas", bytes({0x04, 0, 0, 0}), b4::kB4Ok,
         "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>"},
        {"shorter than a header word", bytes({0x08, 0, 0}), b4::kB4ReadFailed, ""},
        // header 10: two entries, but the file ends after the first
        {"table past the end of the file", bytes({0x10, 0, 0, 0, 0x41, 0x41, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         b4::kB4TableOutsideFile, ""},
        {"header word 2^32 - 1", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), b4::kB4TableOutsideFile, ""},
    };
    for (const TableCase& c : cases) {
        b4test::DumpOut out = dump(c.block);
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.text, c.text) << c.what;
    }
}

TEST(B4Dump, RefusesCountsBeyondFourHexDigits) {
    // 65536 entries: numStanze would need five digits.
    std::string many(b4::kTableOverhead + b4::kEntrySize * 0x10000, '\0');
    vt::put_le32(many, 0, (uint32_t)many.size());
    b4test::DumpOut out = dump(many);
    EXPECT_EQ(out.result, b4::kB4TooManyStanzas);
    EXPECT_EQ(out.text, "");

    // 65537 pointers in one stanza: the last has no four-digit number.
    std::string ptrs;
    for (int i = 0; i < 0x10001; i++) ptrs += bytes({0x03, 0x10, 0x00, 0x00});
    out = dump(make_block({ptrs}));
    EXPECT_EQ(out.result, b4::kB4TooManyPointers);
    EXPECT_NE(out.text.find("\n<ptr num=\"FFFF\"/>"), std::string::npos);
}

class B4DumpFile : public ::testing::Test {
protected:
    void TearDown() override { plat_fail_writes_after(-1); }
    b4::B4Result run(const std::string& source, std::string* text) {
        vt::write_file(dir.path("src"), source);
        FILE* in = fopen(dir.path("src").c_str(), "rb");
        FILE* out = fopen(dir.path("dst").c_str(), "wb");
        b4::B4Result r = b4::VEST_dumpa(in, out);
        fclose(in);
        fclose(out);
        *text = vt::read_file(dir.path("dst"));
        return r;
    }
    vt::ScratchDir dir;
};

TEST_F(B4DumpFile, EmptySourceCannotBeRead) {
    std::string text;
    EXPECT_EQ(run("", &text), b4::kB4ReadFailed);
    EXPECT_EQ(text, "");
}

// No length limit of its own: a block far above any of the game's is read
// whole (here one whose table is empty, so the dump text stays small).
TEST_F(B4DumpFile, LargeSourceIsReadWhole) {
    vt::write_file(dir.path("src"), make_block({}));
    ASSERT_EQ(truncate(dir.path("src").c_str(), 65 * 1024 * 1024), 0);  // sparse: costs no disk
    FILE* in = fopen(dir.path("src").c_str(), "rb");
    FILE* out = fopen(dir.path("dst").c_str(), "wb");
    EXPECT_EQ(b4::VEST_dumpa(in, out), b4::kB4Ok);
    fclose(in);
    fclose(out);
    EXPECT_EQ(vt::read_file(dir.path("dst")), crlf(dump_text({})));
}

TEST_F(B4DumpFile, WholeFileIsTheBlock) {
    std::string text;
    EXPECT_EQ(run(make_block({bytes({0x41, 0x8A})}), &text), b4::kB4Ok);
    EXPECT_EQ(text, crlf(dump_text({"A{8A}"})));
}

TEST_F(B4DumpFile, FailedWriteIsReported) {
    plat_fail_writes_after(3);
    std::string text;
    EXPECT_EQ(run(make_block({bytes({0x17, 0x01, 0x41, 0x1F, 0x42})}), &text), b4::kB4WriteFailed);
}

}  // namespace
