// End-to-end cases of scribant_b4 built from the file layouts alone: every
// fixture is spelled out byte by byte, and every expectation is the exact
// console text, exit status and file content a user would see.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "b4_cli.h"
#include "files.h"

namespace {

using vt::bytes;
using vt::crlf;

using b4test::kOk;
using b4test::kUsage;
using ScribantB4BlackboxCli = b4test::CliCase;
const char kNotB4[] = "1 Impossibile scrivere il file out - Operazione non riuscita\n";

// The dump text of byte b, by the rules of this build's table: braced upper-case
// hexadecimal for 00-19, 1C-1E and 7F-FF (80-8B included), the three line
// feed texts, the escaped < { }, and plain ASCII for the rest.
std::string table_text(int b) {
    switch (b) {
        case 0x1A: return "\n<new/>";
        case 0x1B: return "\n<wait/>";
        case 0x1F: return "\n";
        case 0x3C: return "<;";
        case 0x7B: return "{{";
        case 0x7D: return "}}";
        default: break;
    }
    if (b < 0x20 || b >= 0x7F) {
        char buf[8];
        snprintf(buf, sizeof buf, "{%02X}", b);
        return buf;
    }
    return std::string(1, (char)b);
}

TEST_F(ScribantB4BlackboxCli, WildcardsAreExpandedBeforeTheArgumentsAreCounted) {
    const std::string empty = bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // header 8, end marker
    put("a1.dat", empty);
    put("a2.dat", empty);
    // two matches make four arguments: the usage text, nothing created
    vt::RunResult r = run({"-e", "a*.dat", "out.txt"});
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a1.dat", "a2.dat"}));
    // one match is one argument
    r = run({"-e", "a1.d?t", "out.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("out.txt"), "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>");
}

// Every byte that begins no instruction goes through the table one at a
// time; the dump text on disk is plain ASCII with CR LF, and inserting it
// gives the block back.
TEST_F(ScribantB4BlackboxCli, EveryTextByteDumpsAsAsciiAndInsertsBack) {
    std::vector<int> text = {0x00, 0x01, 0x02, 0x07, 0x0E, 0x12, 0x13, 0x16, 0x19, 0x1A, 0x1B, 0x1E};
    for (int b = 0x1F; b <= 0xFF; b++) text.push_back(b);
    // header 0C, one entry (label 4C 00, start 0), end marker, then the stanza
    std::string block = bytes({0x0C, 0, 0, 0, 0x4C, 0x00, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    std::string content;
    for (int b : text) {
        block += (char)b;
        content += table_text(b);
    }
    put("in.dat", block);
    vt::RunResult r = run({"-e", "in.dat", "in.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    std::string dump = get("in.txt");
    EXPECT_EQ(dump, crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"4C00\">" + content +
                         "\n</stanza>\n</vestriaDump>"));
    for (unsigned char c : dump) ASSERT_LT(c, 0x80) << "non-ASCII byte in the dump text";
    EXPECT_NE(dump.find("{80}{81}{82}{83}{84}{85}{86}{87}{88}{89}{8A}{8B}{8C}"), std::string::npos);

    r = run({"-c", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(vt::hex(get("out.dat")), vt::hex(block));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"in.dat", "in.txt", "out.dat"}));
}

// All 256 texts of the table, in byte order, insert as the bytes 00 to FF:
// the line feed texts do not swallow what follows, and 80-8B are braced.
TEST_F(ScribantB4BlackboxCli, EveryTableTextInsertsAsItsByte) {
    std::string content, stanza;
    for (int b = 0; b < 256; b++) {
        content += table_text(b);
        stanza += (char)b;
    }
    put("in.txt", crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"0102\">" + content +
                       "\n</stanza>\n</vestriaDump>"));
    vt::RunResult r = run({"-c", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    // header 0C, label 01 02 start 0, end marker, 256 bytes, no fill after
    EXPECT_EQ(vt::hex(get("out.dat")), vt::hex(bytes({0x0C, 0, 0, 0, 0x01, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}) + stanza));
}

// A stanza later in table order may lie earlier in the file: a pointer
// written before it still marks its target there, and bytes walked twice
// give their pointer a second number.
TEST_F(ScribantB4BlackboxCli, RefMarkInALaterStanzaThatLiesEarlierInTheFile) {
    put("in.dat", bytes({0x14, 0, 0, 0,                     // header 14: three entries
                         0x41, 0x41, 0x01, 0x00,             // stanza 0 "AA": 8 .. 16
                         0x42, 0x42, 0x02, 0x00,             // stanza 1 "BB": 16 .. 0, empty
                         0x43, 0x43, 0x00, 0x00,             // stanza 2 "CC": 0 .. end of block
                         0xFF, 0xFF, 0xFF, 0xFF,             // end marker
                         0x58, 0, 0, 0, 0, 0, 0, 0,          // 0: "X", fill
                         0x03, 0x10, 0x00, 0x00, 0x59}));     // 8: pointer to 0, "Y"
    vt::RunResult r = run({"-e", "in.dat", "out.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("out.txt"),
              crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0003\">"
                   "\n<stanza label=\"4141\">\n<ptr num=\"0000\"/>Y\n</stanza>"
                   "\n<stanza label=\"4242\">\n</stanza>"
                   "\n<stanza label=\"4343\">\n<ref num=\"0000\"/>X{00}{00}{00}{00}{00}{00}{00}"
                   "\n<ptr num=\"0001\"/>Y\n</stanza>"
                   "\n</vestriaDump>"));
}

// Pointer numbers still pending are printed at the end of their own stanza,
// stanza after stanza, before the one result line.
TEST_F(ScribantB4BlackboxCli, PendingNumbersArePrintedStanzaByStanza) {
    put("in.txt", crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0002\">"
                       "\n<stanza label=\"0000\">\n<ptr num=\"0003\"/>\n<ptr num=\"0001\"/>\n</stanza>"
                       "\n<stanza label=\"0001\">\n<ref num=\"0003\"/>\n<ptr num=\"0000\"/>\n</stanza>"
                       "\n</vestriaDump>"));
    vt::RunResult r = run({"-c", "in.txt", "out.dat"});
    EXPECT_EQ(r.out, std::string("0001\n0003\n0000\n") + kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(vt::hex(get("out.dat")),
              vt::hex(bytes({0x10, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,  // header, entries
                             0xFF, 0xFF, 0xFF, 0xFF,                                          // end marker
                             0x03, 0x10, 0, 0, 0x03, 0x10, 0, 0,                              // stanza 0 at 0
                             0x03, 0x10, 0, 0})));                                            // stanza 1 at 8
}

struct InsertRow {
    const char* what;
    std::string disk;     // the dump text as stored
    const char* out;      // console
    int status;
    std::string block;    // the destination afterwards
};

TEST_F(ScribantB4BlackboxCli, InsertReadingRules) {
    const std::string eight = bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    const InsertRow rows[] = {
        {"bare line feeds are line ends too",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"0A0B\">A\nB\n</stanza>", kOk, 0,
         bytes({0x0C, 0, 0, 0, 0x0A, 0x0B, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'A', 0x1F, 'B'})},
        {"lower-case numStanze, nothing read after the last stanza",
         "<vestriaDump version=\"0.1b4\" numStanze=\"000a\">" + [] {
                 std::string s;
                 for (int i = 0; i < 10; i++) s += "\r\n<stanza label=\"0000\">\r\n</stanza>";
                 return s + "<;garbage";
             }(),
         kOk, 0,
         [] {
             // header 30, ten empty stanzas all starting at 0, end marker
             std::string s = bytes({0x30, 0, 0, 0});
             for (int i = 0; i < 10; i++) s += bytes({0, 0, 0, 0});
             return s + bytes({0xFF, 0xFF, 0xFF, 0xFF});
         }()},
        {"no stanzas", "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>", kOk, 0, eight},
        {"version with an upper-case B", "<vestriaDump version=\"0.1B4\" numStanze=\"0000\">", kNotB4, 2, ""},
        {"blank before the root tag", " <vestriaDump version=\"0.1b4\" numStanze=\"0000\">", kNotB4, 2, ""},
        {"numStanze with two digits", "<vestriaDump version=\"0.1b4\" numStanze=\"00\">", kNotB4, 2, ""},
        {"empty file", "", kNotB4, 2, ""},
        {"blank line between two stanzas: no stanza start where one is due",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"0000\">\r\n</stanza>\r\n"
         "\r\n<stanza label=\"0000\">\r\n</stanza>",
         "g", 1, ""},
        {"a byte 1A ends the text inside a stanza",
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"0000\">A\x1A\r\n</stanza>",
         "Il file in finisce dentro una stanza - Operazione non riuscita\n", 2, ""},
    };
    for (const InsertRow& row : rows) {
        start_over();
        put("in", row.disk);
        put("out", "an older and longer destination file");
        expect(run({"-c", "in", "out"}), row.out, row.status, row.what);
        EXPECT_EQ(files(), (std::vector<std::string>{"in", "out"})) << row.what;
        EXPECT_EQ(vt::hex(get("out")), vt::hex(row.block)) << row.what;
    }
}

}  // namespace
