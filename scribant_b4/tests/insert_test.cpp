#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "b4_test_util.h"
#include "block_layout.h"
#include "files.h"
#include "report_text.h"
#include "inserter.h"
#include "platform.h"

namespace {

using b4test::dump_text;
using b4test::insert;
using b4test::make_block;
using vt::bytes;

struct ElementCase {
    const char* what;
    const char* content;  // one stanza's content in the dump text
    std::string stanza;   // the bytes it inserts as
};

TEST(B4Insert, EveryElementAndTableText) {
    const ElementCase cases[] = {
        {"op03", "\n<op03 value=\"201234\"/>", bytes({0x03, 0x20, 0x12, 0x34})},
        {"op04", "\n<op04 value=\"AB\"/>", bytes({0x04, 0xAB})},
        {"op05", "\n<op05 value=\"0102\"/>", bytes({0x05, 0x01, 0x02})},
        {"op06", "\n<op06 value=\"010203\"/>", bytes({0x06, 1, 2, 3})},
        {"op08", "\n<op08 value=\"010203\"/>", bytes({0x08, 1, 2, 3})},
        {"op09", "\n<op09 value=\"01020304\"/>", bytes({0x09, 1, 2, 3, 4})},
        {"op0A", "\n<op0A value=\"010203040506\"/>", bytes({0x0A, 1, 2, 3, 4, 5, 6})},
        {"op0B", "\n<op0B value=\"FEFF\"/>", bytes({0x0B, 0xFE, 0xFF})},
        {"op0C", "\n<op0C value=\"00\"/>", bytes({0x0C, 0x00})},
        {"op0D", "\n<op0D value=\"7F\"/>", bytes({0x0D, 0x7F})},
        {"op0F", "\n<op0F value=\"10\"/>", bytes({0x0F, 0x10})},
        {"op10", "\n<op10 value=\"01020304050607\"/>", bytes({0x10, 1, 2, 3, 4, 5, 6, 7})},
        {"op11", "\n<op11 value=\"0A0B0C\"/>", bytes({0x11, 0xA, 0xB, 0xC})},
        {"op14", "\n<op14 value=\"0102030405\"/>", bytes({0x14, 1, 2, 3, 4, 5})},
        {"op15", "\n<op15 value=\"01020304\"/>", bytes({0x15, 1, 2, 3, 4})},
        {"text", "\n<text>A\n</text>", bytes({0x17, 0x01, 0x41, 0x17, 0x00})},
        {"unk", "\n<unk value=\"ABCD\"/>", bytes({0x17, 0x20, 0xAB, 0xCD})},
        {"selection", "\n<selection/>A", bytes({0x17, 0x40, 0x41})},
        {"item", "\n<item num=\"1234\"/>", bytes({0x17, 0x80, 0x12, 0x34})},
        {"portrait", "\n<portrait num=\"0102\"/>", bytes({0x18, 0x01, 0x02})},
        {"op1C", "\n<op1C value=\"09\"/>", bytes({0x1C, 0x09})},
        {"pause", "\n<pause/>", bytes({0x1D, 0xFF, 0x0F})},
        {"op1D", "\n<op1D value=\"FF10\"/>", bytes({0x1D, 0xFF, 0x10})},
        {"lower-case digits", "\n<op0B value=\"feff\"/>", bytes({0x0B, 0xFE, 0xFF})},
        {"table texts", "{17}{07}{80}{8B}{FF}<;{{}}{7F} ~", bytes({0x17, 0x07, 0x80, 0x8B, 0xFF, 0x3C, 0x7B, 0x7D, 0x7F, 0x20, 0x7E})},
        {"line feeds", "\n<new/>\n<wait/>\nB", bytes({0x1A, 0x1B, 0x1F, 0x42})},
        {"padding zeros", "A{00}{00}", bytes({0x41, 0x00, 0x00})},
        // Characters that stand for no byte are dropped.
        {"lone <, byte E8, lower-case code", "A<B\xE8{0a}", bytes({0x41, 0x42, 0x30, 0x61})},
        // Elements of the newer format are text here.
        {"op07 of the newer format", "\n<op07 value=\"01\"/>",
         std::string("\x1F") + "op07 value=\"01\"/>"},
        {"selection with a value", "\n<selection value=\"0102\"/>",
         std::string("\x1F") + "selection value=\"0102\"/>"},
        {"typed ptr of the newer format", "\n<ptr type=\"10\" num=\"0000\"/>",
         std::string("\x1F") + "ptr type=\"10\" num=\"0000\"/>"},
        {"op04 with one digit", "\n<op04 value=\"A\"/>", std::string("\x1F") + "op04 value=\"A\"/>"},
    };
    for (const ElementCase& c : cases) {
        b4test::InsertOut out = insert(dump_text({c.content}));
        EXPECT_EQ(out.result, b4::kB4Ok) << c.what;
        EXPECT_EQ(vt::hex(out.block), vt::hex(make_block({c.stanza}))) << c.what;
        EXPECT_EQ(out.console, "") << c.what;
    }
}

TEST(B4Insert, NoStanzasGiveAnEightByteBlock) {
    b4test::InsertOut out = insert("<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\n</vestriaDump>");
    EXPECT_EQ(out.result, b4::kB4Ok);
    EXPECT_EQ(out.block, bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(B4Insert, FillComesBeforeEachStanzaNotAfterTheLast) {
    b4test::InsertOut out = insert(dump_text({"ABCDE", "FGHIJ"}, "1234abCD"));
    EXPECT_EQ(out.result, b4::kB4Ok);
    // table: header 10, label 12 34 start 0, label AB CD start 1, end marker
    EXPECT_EQ(vt::hex(out.block), vt::hex(bytes({0x10, 0, 0, 0, 0x12, 0x34, 0, 0, 0xAB, 0xCD, 1, 0,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 'A', 'B', 'C', 'D', 'E', 0, 0, 0,
                                                 'F', 'G', 'H', 'I', 'J'})));
}

struct PointerCase {
    const char* what;
    std::vector<std::string> contents;
    std::vector<std::string> stanzas;  // expected stanza bytes
    const char* console;               // the pending numbers printed
};

TEST(B4Insert, PointersResolveWithinTheirStanza) {
    const PointerCase cases[] = {
        {"ref after its ptr: the target is the ref's write position",
         {"\n<ptr num=\"0005\"/>AB\n<ref num=\"0005\"/>C"},
         {bytes({0x03, 0x10, 0x06, 0x00, 'A', 'B', 'C'})},
         ""},
        {"missing ref: reserved bytes stay zero, the number is printed",
         {"\n<ptr num=\"0005\"/>AB"},
         {bytes({0x03, 0x10, 0x00, 0x00, 'A', 'B'})},
         "0005\n"},
        {"pending numbers are printed in increasing order",
         {"\n<ptr num=\"0003\"/>\n<ptr num=\"0001\"/>\n<ptr num=\"FFFF\"/>"},
         {bytes({0x03, 0x10, 0, 0, 0x03, 0x10, 0, 0, 0x03, 0x10, 0, 0})},
         "0001\n0003\nFFFF\n"},
        {"ref before its ptr resolves nothing and writes nowhere",
         {"\n<ref num=\"0002\"/>A\n<ptr num=\"0002\"/>"},
         {bytes({'A', 0x03, 0x10, 0x00, 0x00})},
         "0002\n"},
        {"a ref in a later stanza is ignored: the table is cleared per stanza",
         {"\n<ptr num=\"0000\"/>", "\n<ref num=\"0000\"/>B"},
         {bytes({0x03, 0x10, 0x00, 0x00}), bytes({'B'})},
         "0000\n"},
        {"a second ptr with a pending number takes it over silently",
         {"\n<ptr num=\"0007\"/>\n<ptr num=\"0007\"/>A\n<ref num=\"0007\"/>"},
         {bytes({0x03, 0x10, 0x00, 0x00, 0x03, 0x10, 0x09, 0x00, 'A'})},
         ""},
        {"ref marks count from the text area's start",
         {"ABC", "\n<ptr num=\"0000\"/>\n<ref num=\"0000\"/>D"},
         {bytes({'A', 'B', 'C'}), bytes({0x03, 0x10, 0x0C, 0x00, 'D'})},
         ""},
    };
    for (const PointerCase& c : cases) {
        b4test::InsertOut out = insert(dump_text(c.contents));
        EXPECT_EQ(out.result, b4::kB4Ok) << c.what;
        EXPECT_EQ(vt::hex(out.block), vt::hex(make_block(c.stanzas))) << c.what;
        EXPECT_EQ(out.console, c.console) << c.what;
    }
}

TEST(B4Insert, ReadsOnlyNumStanzeStanzasAndAcceptsLowerCase) {
    std::string text = "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"abcd\">\n<ptr num=\"000a\"/>"
                       "\n<ref num=\"000A\"/>\n</stanza>\n<stanza label=\"FFFF\">junk";
    b4test::InsertOut out = insert(text);
    EXPECT_EQ(out.result, b4::kB4Ok);
    EXPECT_EQ(vt::hex(out.block),
              vt::hex(bytes({0x0C, 0, 0, 0, 0xAB, 0xCD, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x10, 0x04, 0x00})));
}

struct FailureCase {
    const char* what;
    std::string text;
    b4::B4Result result;
    const char* console;
};

TEST(B4Insert, RefusedDumpTexts) {
    std::string far(0x10000, 'A');
    const FailureCase cases[] = {
        {"dump text of the newer format",
         "<vestriaDump version=\"0.1b9\" numStanze=\"0000\">\n</vestriaDump>", b4::kB4NotB4Dump, ""},
        {"numStanze with three digits", "<vestriaDump version=\"0.1b4\" numStanze=\"000\">", b4::kB4NotB4Dump, ""},
        {"empty text", "", b4::kB4NotB4Dump, ""},
        // Fewer stanzas than numStanze: the lines of earlier stanzas stay.
        {"missing stanza start",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\n<stanza label=\"0000\">\n<ptr num=\"0001\"/>"
         "\n</stanza>\n</vestriaDump>",
         b4::kB4BadStanzaStart, "0001\n"},
        {"numStanze far above the stanzas present", "<vestriaDump version=\"0.1b4\" numStanze=\"FFFF\">",
         b4::kB4BadStanzaStart, ""},
        {"text before the first stanza",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">x\n<stanza label=\"0000\">\n</stanza>",
         b4::kB4BadStanzaStart, ""},
        {"text ends inside a stanza", "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"0000\">AB",
         b4::kB4DumpEndsInStanza, ""},
        {"text ends inside the end tag",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"0000\">\n</stanz",
         b4::kB4DumpEndsInStanza, ""},
        {"resolving ref past offset FFFF",
         dump_text({"\n<ptr num=\"0000\"/>" + far + "\n<ref num=\"0000\"/>"}), b4::kB4RefTooFar, ""},
    };
    for (const FailureCase& c : cases) {
        b4test::InsertOut out = insert(c.text);
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.console, c.console) << c.what;
    }
}

TEST(B4Insert, SixteenBitLimits) {
    // A ref past FFFF that resolves nothing is ignored like any other.
    std::string far(0x10000, 'A');
    b4test::InsertOut out = insert(dump_text({far + "\n<ref num=\"0000\"/>"}));
    EXPECT_EQ(out.result, b4::kB4Ok);
    EXPECT_EQ(out.block.size(), 12u + 0x10000);

    // The last start field that fits: 8 x FFFF.
    out = insert(dump_text({std::string(8 * 0xFFFF, 'A'), "B"}));
    ASSERT_EQ(out.result, b4::kB4Ok);
    EXPECT_EQ(vt::hex(out.block.substr(8, 4)), "4C 01 FF FF");

    out = insert(dump_text({std::string(8 * 0xFFFF + 1, 'A'), "B"}));
    EXPECT_EQ(out.result, b4::kB4StanzaTooFar);
}

TEST(B4Insert, BlockBufferIsNeverOverrun) {
    std::unique_ptr<b4::PendingTable> p(new b4::PendingTable);
    std::string text = dump_text({"ABCDEFGH", "\n<ptr num=\"0000\"/>"});
    unsigned char block[20] = {0};
    size_t len = 0;
    // 16 bytes of table leave 4: the first stanza does not fit
    EXPECT_EQ(b4::encode_block(text.data(), text.size(), block, sizeof block, p.get(), &len, nullptr), b4::kB4BlockOutgrown);
    unsigned char small[6] = {0};
    EXPECT_EQ(b4::encode_block(text.data(), text.size(), small, sizeof small, p.get(), &len, nullptr), b4::kB4BlockOutgrown);
    unsigned char fits[27] = {0};
    // 8 bytes of stanza 0 fit; stanza 1's ptr needs 4 at 24, with 3 left
    EXPECT_EQ(b4::encode_block(text.data(), text.size(), fits, sizeof fits, p.get(), &len, nullptr), b4::kB4BlockOutgrown);
}

class B4InsertFile : public ::testing::Test {
protected:
    void TearDown() override { plat_fail_writes_after(-1); }
    b4::B4Result run(const std::string& disk, std::string* block) {
        vt::write_file(dir.path("src"), disk);
        FILE* in = fopen(dir.path("src").c_str(), "rb");
        FILE* out = fopen(dir.path("dst").c_str(), "wb");
        b4::B4Result r = b4::kB4Ok;
        std::string console;
        Report report = vt::report_into(&console);
        r = b4::VEST_inserisci(in, out, &report);
        fclose(in);
        fclose(out);
        *block = vt::read_file(dir.path("dst"));
        return r;
    }
    vt::ScratchDir dir;
};

TEST_F(B4InsertFile, ReadsCrLfTextAndStopsAt1A) {
    std::string block;
    std::string disk = vt::crlf(dump_text({"\n<text>A\nB"})) + "\x1A" + "garbage";
    EXPECT_EQ(run(disk, &block), b4::kB4Ok);
    EXPECT_EQ(vt::hex(block), vt::hex(make_block({bytes({0x17, 0x01, 'A', 0x1F, 'B'})})));
}

TEST_F(B4InsertFile, FailedWriteIsReportedAndNothingIsClaimed) {
    plat_fail_writes_after(0);
    std::string block;
    EXPECT_EQ(run(dump_text({"A"}), &block), b4::kB4WriteFailed);
    EXPECT_EQ(block, "");
}

// No length limit of its own: a dump text far above any of the game's is
// read whole and judged by its content.
TEST_F(B4InsertFile, LargeDumpTextIsReadWhole) {
    vt::write_file(dir.path("src"), dump_text({"A"}));
    ASSERT_EQ(truncate(dir.path("src").c_str(), 65 * 1024 * 1024), 0);  // sparse: costs no disk
    std::string block;
    FILE* in = fopen(dir.path("src").c_str(), "rb");
    FILE* out = fopen(dir.path("dst").c_str(), "wb");
    EXPECT_EQ(b4::VEST_inserisci(in, out, nullptr), b4::kB4Ok);
    fclose(in);
    fclose(out);
    EXPECT_EQ(vt::hex(vt::read_file(dir.path("dst"))), vt::hex(make_block({"A"})));
}

TEST_F(B4InsertFile, WrongVersionWritesNothing) {
    std::string block;
    EXPECT_EQ(run("<vestriaDump version=\"0.1b9\" numStanze=\"0000\">", &block), b4::kB4NotB4Dump);
    EXPECT_EQ(block, "");
}

}  // namespace
