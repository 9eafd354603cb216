// The dump operation on hand-built script blocks: the exact dump text, the
// log file and the console lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "dumper.h"
#include "files.h"
#include "platform.h"
#include "result.h"
#include "script_fixture.h"
#include "text_sink.h"

namespace {

using vt::crlf;

const std::string kEmptyLog = crlf("Scribant 0.1b9 - Opcode sospetti:\nOperatori sconosciuti:\nCodici non visualizabili usati:\n");

std::string root(const char* n) { return std::string("<vestriaDump version=\"0.1b9\" numStanze=\"") + n + "\">"; }

// One stanza (label 01 02) whose text area is exactly these bytes: it runs
// to the end of the block, so nothing pads it.
std::string one_stanza_file(const std::string& text) { return st::script_of(st::raw_block({{0x01, 0x02, 0}}, text)); }
const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string one_stanza_dump(const std::string& units) {
    return crlf(root("0001") + "\n<stanza label=\"0102\">" + units + "\n</stanza>\n</vestriaDump>");
}

TEST(Dumper, EveryRowOfTheOpcodeTable) {
    struct Case {
        std::string bytes;
        std::string units;
    } cases[] = {
        {vt::bytes({0x03, 0x01, 0xAB, 0x03}), "\n<op03 value=\"01AB03\"/>"},
        {vt::bytes({0x04, 0xAB}), "\n<op04 value=\"AB\"/>"},
        {vt::bytes({0x05, 0x01, 0xCD}), "\n<op05 value=\"01CD\"/>"},
        {vt::bytes({0x06, 1, 2, 0xEF}), "\n<op06 value=\"0102EF\"/>"},
        {vt::bytes({0x07, 1, 2, 3, 4, 5}), "\n<op07 value=\"0102030405\"/>"},
        {vt::bytes({0x08, 1, 2, 3}), "\n<op08 value=\"010203\"/>"},
        {vt::bytes({0x09, 1, 2, 3, 4}), "\n<op09 value=\"01020304\"/>"},
        {vt::bytes({0x0A, 1, 2, 3, 4, 5, 6}), "\n<op0A value=\"010203040506\"/>"},
        {vt::bytes({0x0B, 1, 2}), "\n<op0B value=\"0102\"/>"},
        {vt::bytes({0x0C, 0xFF}), "\n<op0C value=\"FF\"/>"},
        {vt::bytes({0x0D, 0x00}), "\n<op0D value=\"00\"/>"},
        {vt::bytes({0x0E, 1, 2, 3}), "\n<op0E value=\"010203\"/>"},
        {vt::bytes({0x0F, 0x1A}), "\n<op0F value=\"1A\"/>"},
        {vt::bytes({0x10, 1, 2, 3, 4, 5, 6, 7}), "\n<op10 value=\"01020304050607\"/>"},
        {vt::bytes({0x11, 1, 2, 3}), "\n<op11 value=\"010203\"/>"},
        {vt::bytes({0x14, 1, 2, 3, 4, 5}), "\n<op14 value=\"0102030405\"/>"},
        {vt::bytes({0x15, 1, 2, 3, 4}), "\n<op15 value=\"01020304\"/>"},
        {vt::bytes({0x16, 1, 2}), "\n<op16 value=\"0102\"/>"},
        {vt::bytes({0x17, 0x01, 0x41, 0x1F, 0x42, 0x1B, 0x17, 0x00}), "\n<text>A\nB\n<wait/>\n</text>"},
        {vt::bytes({0x17, 0x20, 0xA1, 0xB2}), "\n<unk value=\"A1B2\"/>"},
        {vt::bytes({0x17, 0x40, 0x00, 0x03}), "\n<selection value=\"0003\"/>"},
        {vt::bytes({0x17, 0x80, 0x12, 0x34}), "\n<item num=\"1234\"/>"},
        // an unknown second byte: 17 alone, the 05 begins the next unit
        {vt::bytes({0x17, 0x05, 0x0B, 0x0C}), "{17}\n<op05 value=\"0B0C\"/>"},
        {vt::bytes({0x18, 0x02, 0x9C}), "\n<portrait num=\"029C\"/>"},
        {vt::bytes({0x1C, 0x44}), "\n<op1C value=\"44\"/>"},
        {vt::bytes({0x1D, 0xFF, 0x0F}), "\n<pause/>"},
        {vt::bytes({0x1D, 0xFF, 0x10}), "\n<op1D value=\"FF10\"/>"},
        {vt::bytes({0x1D, 0x00, 0x01, 0x02}), "\n<op1D value=\"000102\"/>"},
        {vt::bytes({0x1E, 0x07}), "\n<op1E value=\"07\"/>"},
        {vt::bytes({0x00, 0x01, 0x02, 0x1A, 0x1B, 0x1F}), "{00}{01}{02}\n<new/>\n<wait/>\n"},
        {vt::bytes({0x20, 0x3C, 0x7B, 0x7D, 0x7E, 0x7F}), " <;{{}}~{7F}"},
        {vt::bytes({0x80, 0x81, 0x86, 0x8B}), "\xE0\xE8\xC0\xD9"},
    };
    for (const Case& c : cases) {
        st::DumpRun r = st::dump(one_stanza_file(c.bytes));
        EXPECT_EQ(r.result, kOk) << vt::hex(c.bytes);
        EXPECT_EQ(r.text, one_stanza_dump(c.units)) << vt::hex(c.bytes);
    }
}

// Three stanzas (labels 0001, 0203, 0405) and seven pointers:
//   0:  41                 A
//   1:  03 10 10 00        ptr 0 -> 16, the first byte of stanza 1
//   5:  03 20 00 00        ptr 1 -> 0, before its pointer
//   9:  04 07              op04
//  11:  03 10 0A 00        ptr 2 -> 10, inside the op04: no ref mark
//  15:  42                 B
//  16:  43                 C        (stanza 1)
//  17:  03 10 10 00        ptr 3 -> 16, shared with ptr 0
//  21:  03 20 15 00        ptr 4 -> 21, itself
//  25:  03 10 1D 00        ptr 5 -> 29, after its pointer
//  29:  44                 D, then ten zeros up to stanza 2 at 40
//  40:  03 10 34 12        ptr 6 -> 1234, beyond the text area: no ref mark
//  44:  45 00 00 00        E and padding
TEST(Dumper, RefMarksStandBeforeTheUnitAtTheirTarget) {
    std::string text = vt::bytes({0x41, 0x03, 0x10, 0x10, 0x00, 0x03, 0x20, 0x00, 0x00, 0x04, 0x07, 0x03, 0x10, 0x0A,
                                  0x00, 0x42, 0x43, 0x03, 0x10, 0x10, 0x00, 0x03, 0x20, 0x15, 0x00, 0x03, 0x10, 0x1D,
                                  0x00, 0x44});
    text += std::string(10, '\0');
    text += vt::bytes({0x03, 0x10, 0x34, 0x12, 0x45, 0, 0, 0});
    std::string file = st::script_of(st::raw_block({{0x00, 0x01, 0}, {0x02, 0x03, 2}, {0x04, 0x05, 5}}, text));
    st::DumpRun r = st::dump(file);
    ASSERT_EQ(r.result, kOk);
    std::string zeros;
    for (int i = 0; i < 10; i++) zeros += "{00}";
    EXPECT_EQ(r.text, crlf(root("0003") +
                           "\n<stanza label=\"0001\">"
                           "\n<ref type=\"20\" num=\"0001\"/>A"
                           "\n<ptr type=\"10\" num=\"0000\"/>"
                           "\n<ptr type=\"20\" num=\"0001\"/>"
                           "\n<op04 value=\"07\"/>"
                           "\n<ptr type=\"10\" num=\"0002\"/>B"
                           "\n</stanza>"
                           "\n<stanza label=\"0203\">"
                           "\n<ref type=\"10\" num=\"0000\"/>"
                           "\n<ref type=\"10\" num=\"0003\"/>C"
                           "\n<ptr type=\"10\" num=\"0003\"/>"
                           "\n<ref type=\"20\" num=\"0004\"/>"
                           "\n<ptr type=\"20\" num=\"0004\"/>"
                           "\n<ptr type=\"10\" num=\"0005\"/>"
                           "\n<ref type=\"10\" num=\"0005\"/>D" +
                           zeros +
                           "\n</stanza>"
                           "\n<stanza label=\"0405\">"
                           "\n<ptr type=\"10\" num=\"0006\"/>E{00}{00}{00}"
                           "\n</stanza>"
                           "\n</vestriaDump>"));
    EXPECT_EQ(r.log, kEmptyLog);
    EXPECT_EQ(r.console, "");
}

TEST(Dumper, LogListsSuspiciousAndUnknownCodesOnceEach) {
    std::string text = vt::bytes({
        0x03, 0x01, 0x02, 0x03,  // op03 that is no pointer: logged
        0x12, 0x13, 0x12,        // unknown codes, 12 twice
        0x19,                    //
        0x17, 0x05, 0x0B, 0x0C,  // 17 with second byte 05: 05 flagged, op05 follows
        0x17, 0x1C, 0x44,        // second byte 1C flagged, op1C follows
        0x17, 0x7F,              // 7F is in neither list
        0x9A, 0x8C, 0xFF, 0x9A,  // codes without a character
        0x80, 0x1A, 0x1B, 0x00, 0x01, 0x02, 0x1F,  // never listed
        0x03, 0xFF, 0xEE, 0xDD,  // second op03
    });
    st::DumpRun r = st::dump(one_stanza_file(text));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.console, "Opcode sconoscito: 12\nOpcode sconoscito: 13\nOpcode sconoscito: 12\nOpcode sconoscito: 19\n");
    EXPECT_EQ(r.log, crlf("Scribant 0.1b9 - Opcode sospetti:\n"
                          "<op03 value=\"010203\"/>\n"
                          "<op03 value=\"FFEEDD\"/>\n"
                          "Operatori sconosciuti: 05 12 13 19 1C\n"
                          "Codici non visualizabili usati: 8C 9A FF\n"));
    EXPECT_EQ(r.text, one_stanza_dump("\n<op03 value=\"010203\"/>{12}{13}{12}{19}{17}\n<op05 value=\"0B0C\"/>{17}"
                                      "\n<op1C value=\"44\"/>{17}{7F}{9A}{8C}{FF}{9A}\xE0\n<new/>\n<wait/>{00}{01}{02}"
                                      "\n\n<op03 value=\"FFEEDD\"/>"));
}

TEST(Dumper, EmptyStanzasAndEmptyTable) {
    // entries 0 and 1 both start at 0: stanza 0 is empty
    st::DumpRun r = st::dump(st::script_of(st::raw_block({{0xAA, 0xBB, 0}, {0xCC, 0xDD, 0}}, std::string("Hi") + std::string(6, '\0'))));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.text, crlf(root("0002") + "\n<stanza label=\"AABB\">\n</stanza>\n<stanza label=\"CCDD\">Hi" +
                           "{00}{00}{00}{00}{00}{00}\n</stanza>\n</vestriaDump>"));
    // header word 8: no stanza
    r = st::dump(st::script_of(st::raw_block({}, "")));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.text, crlf(root("0000") + "\n</vestriaDump>"));
    EXPECT_EQ(r.log, kEmptyLog);
}

TEST(Dumper, InstructionRunningPastItsStanzaIsShownWhole) {
    // stanza 0 is 0..7 and ends with an 04 whose operand is stanza 1's "A"
    std::string text = std::string("abcdefg") + vt::bytes({0x04}) + "A";
    st::DumpRun r = st::dump(st::script_of(st::raw_block({{0, 0, 0}, {0, 1, 1}}, text)));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.text, crlf(root("0002") + "\n<stanza label=\"0000\">abcdefg\n<op04 value=\"41\"/>\n</stanza>" +
                           "\n<stanza label=\"0001\">A\n</stanza>\n</vestriaDump>"));
}

TEST(Dumper, InstructionCutByTheEndOfTheBlockIsShownAsTableTexts) {
    struct Case {
        std::string bytes;
        std::string units;
    } cases[] = {
        {vt::bytes({0x41, 0x04}), "A{04}"},
        {vt::bytes({0x03, 0x10, 0x05}), "{03}{10}{05}"},  // no pointer, nothing flagged
        {vt::bytes({0x17}), "{17}"},
        {vt::bytes({0x17, 0x20, 0x01}), "{17} {01}"},
        {vt::bytes({0x1D, 0xFF}), "{1D}{FF}"},
        {vt::bytes({0x1D, 0x01, 0x02}), "{1D}{01}{02}"},
    };
    for (const Case& c : cases) {
        st::DumpRun r = st::dump(one_stanza_file(c.bytes));
        ASSERT_EQ(r.result, kOk);
        EXPECT_EQ(r.text, one_stanza_dump(c.units)) << vt::hex(c.bytes);
        // only genuine text bytes are flagged
        std::string expectFlags = c.bytes == vt::bytes({0x1D, 0xFF}) ? " FF" : "";
        EXPECT_EQ(r.log, crlf("Scribant 0.1b9 - Opcode sospetti:\nOperatori sconosciuti:\nCodici non visualizabili usati:" +
                              expectFlags + "\n"))
            << vt::hex(c.bytes);
    }
}

TEST(Dumper, StartFieldsOutsideTheTextAreaGiveEmptyStanzas) {
    // entry 1 starts far past the 16-byte text area, entry 2 goes back to 1
    std::string text = "0123456789ABCDEF";
    st::DumpRun r = st::dump(st::script_of(st::raw_block({{0, 0, 0}, {0, 1, 0x1000}, {0, 2, 1}}, text)));
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.text, crlf(root("0003") + "\n<stanza label=\"0000\">0123456789ABCDEF\n</stanza>" +
                           "\n<stanza label=\"0001\">\n</stanza>\n<stanza label=\"0002\">89ABCDEF\n</stanza>" +
                           "\n</vestriaDump>"));
}

TEST(Dumper, UnreadableBlocksAreRefusedBeforeAnythingIsWritten) {
    std::string good = st::script_of(st::raw_block({{1, 2, 0}}, "Hello..."));
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"too short for the block size word", std::string(100, '\0')},
        {"too short for the block offset word", std::string(126, '\0')},
        {"block offset past the end", vt::with_le32(good, 124, 0x10000)},
        {"block size past the end", vt::with_le32(good, 120, (uint32_t)(good.size() - 256 + 10))},
        {"block size huge", vt::with_le32(good, 120, 0xFFFFFFF0u)},
        {"block of 3 bytes, no header word", vt::with_le32(good, 120, 3)},
        {"header word 4", vt::with_le32(good, 256, 4)},
        {"header word 0", vt::with_le32(good, 256, 0)},
        {"header word not a multiple of 4", vt::with_le32(good, 256, 10)},
        {"header word beyond the block", vt::with_le32(good, 256, 0x100)},
    };
    for (const Case& c : cases) {
        st::DumpRun r = st::dump(c.file);
        EXPECT_EQ(r.result, kFileFailed) << c.what;
        EXPECT_EQ(r.text, "") << c.what;
        EXPECT_EQ(r.log, "") << c.what;
    }
}

// n pointers, each 03 10 00 00, in one stanza.
std::string pointers_file(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; i++) text += vt::bytes({0x03, 0x10, 0x00, 0x00});
    return one_stanza_file(text);
}

TEST(Dumper, PointerCountUpToWhatFourDigitsNumber) {
    st::DumpRun r = st::dump(pointers_file(65536));
    ASSERT_EQ(r.result, kOk);
    const std::string last = crlf("\n<ptr type=\"10\" num=\"FFFF\"/>\n</stanza>\n</vestriaDump>");
    ASSERT_GE(r.text.size(), last.size());
    EXPECT_EQ(r.text.substr(r.text.size() - last.size()), last);
    // all 65536 ref marks at offset 0, in ascending number, before ptr 0
    EXPECT_NE(r.text.find(crlf("\n<ref type=\"10\" num=\"FFFF\"/>\n<ptr type=\"10\" num=\"0000\"/>")), std::string::npos);

    r = st::dump(pointers_file(65537));
    EXPECT_EQ(r.result, kTooManyPointers);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.log, "");
}

TEST(Dumper, StanzaCountUpToWhatFourDigitsCount) {
    std::vector<st::Entry> entries(65536, st::Entry{0, 0, 0});
    st::DumpRun r = st::dump(st::script_of(st::raw_block(entries, "")));
    EXPECT_EQ(r.result, kTooManyStanzas);
    EXPECT_EQ(r.text, "");
    entries.pop_back();
    r = st::dump(st::script_of(st::raw_block(entries, "")));
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.text.substr(0, 48), root("FFFF") + "\r\n");
}

TEST(Dumper, FailedWriteOfTheDumpTextIsReported) {
    vt::ScratchDir d;
    const std::string file = one_stanza_file("Hello");
    FILE* out = fopen(d.path("s.txt").c_str(), "wb");
    std::string log;
    std::unique_ptr<TextSink> text(new TextSink), logText(new TextSink);
    sink_open_file(text.get(), out);
    sink_open_string(logText.get(), &log);
    plat_fail_writes_after(0);
    EXPECT_EQ(VEST_dumpa(bytes_of(file), file.size(), text.get(), logText.get(), nullptr), kDumpWriteFailed);
    plat_fail_writes_after(-1);
    plat_fclose(out);
}

TEST(Dumper, FailedWriteOfTheLogIsReported) {
    if (!vt::file_exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    // more log than the log's buffer holds, so the worker itself meets the
    // full disk
    std::string bytes;
    for (int i = 0; i < 1000; i++) bytes += vt::bytes({0x03, 0x01, 0x02, 0x03});
    const std::string file = one_stanza_file(bytes);
    FILE* full = fopen("/dev/full", "wb");
    setvbuf(full, nullptr, _IONBF, 0);
    std::string dump;
    std::unique_ptr<TextSink> text(new TextSink), logText(new TextSink);
    sink_open_string(text.get(), &dump);
    sink_open_file(logText.get(), full);
    EXPECT_EQ(VEST_dumpa(bytes_of(file), file.size(), text.get(), logText.get(), nullptr), kLogWriteFailed);
    plat_fclose(full);
}

}  // namespace
