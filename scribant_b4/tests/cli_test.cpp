// scribant_b4 as a user runs it: every fixture spelt out byte by byte, and
// every expectation the exact console text, exit status and files a user
// would see.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "b4_test_util.h"
#include "cli_fixture.h"
#include "files.h"

namespace {

using vt::bytes;
using vt::crlf;
using Files = std::vector<std::string>;

const std::string kUsage =
    "Vestria 2 text dumper/inserter 0.1Beta4 by Quon - USO:\nScribant -e origine.dat destinazione.txt\n"
    "Scribant -c origine.txt destinazione.dat\n\nTraduzione italiana: strumenti del gruppo di traduzione\n";
const char kOk[] = "Vestria 2 text dumper/inserter 0.1Beta4 by Quon - Operazione riuscita\n";
const char kNotB4[] = "1 Impossibile scrivere il file out - Operazione non riuscita\n";

struct ScribantB4Cli : vt::CliFixture {
    ScribantB4Cli() : CliFixture("scribant_b4") {}
};

// stanza 0: a pointer to the start of stanza 1 (no ref there in this
// build's inserter), stanza 1: "Hi" and a pointer resolved in-stanza.
std::string sample_block() {
    return b4test::make_block({bytes({0x03, 0x10, 0x08, 0x00, 0x41}),
                               bytes({0x48, 0x69, 0x03, 0x10, 0x0E, 0x00, 0x21})});
}

const char kSampleDump[] =
    "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"4C00\">\r\n<ptr num=\"0000\"/>A{00}{00}{00}"
    "\r\n</stanza>\r\n<stanza label=\"4C01\">\r\n<ref num=\"0000\"/>Hi\r\n<ptr num=\"0001\"/>\r\n<ref num=\"0001\"/>!"
    "\r\n</stanza>\r\n</vestriaDump>";

std::string many_pointers() {
    std::string s;
    for (int i = 0; i < 0x10001; i++) s += bytes({0x03, 0x10, 0x00, 0x00});
    return b4test::make_block({s});
}

TEST_F(ScribantB4Cli, WrongArgumentCountOrOptionShowsUsage) {
    put("a.dat", sample_block());
    const std::vector<std::vector<std::string>> lines = {
        {}, {"-e", "a.dat"}, {"-e", "a.dat", "b.txt", "c"}, {"-x", "a.dat", "b.txt"}, {"e", "a.dat", "b.txt"}};
    for (const auto& args : lines) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), Files{"a.dat"});
    }
}

TEST_F(ScribantB4Cli, DumpWritesTheTextAndNoLog) {
    put("a.dat", sample_block());
    vt::RunResult r = run({"-e", "a.dat", "a.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("a.txt"), kSampleDump);
    EXPECT_EQ(files(), (Files{"a.dat", "a.txt"}));
}

TEST_F(ScribantB4Cli, InsertWritesTheBlockAndReportsUnresolvedPointers) {
    put("a.txt", kSampleDump);
    vt::RunResult r = run({"-C", "a.txt", "new.dat"});
    EXPECT_EQ(r.out, std::string("0000\n") + kOk);
    EXPECT_EQ(r.status, 0);
    // pointer 0 lost its target (its ref mark lies in the next stanza); the
    // block ends right after "!" with no fill
    EXPECT_EQ(vt::hex(get("new.dat")),
              vt::hex(b4test::make_block({bytes({0x03, 0x10, 0x00, 0x00, 0x41, 0, 0, 0}),
                                          bytes({0x48, 0x69, 0x03, 0x10, 0x0E, 0x00, 0x21})})));
    EXPECT_EQ(files(), (Files{"a.txt", "new.dat"}));
}

TEST_F(ScribantB4Cli, UpperCaseDumpOptionAndExistingDestinationIsReplaced) {
    put("a.dat", bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    put("a.txt", "old content that is longer than the new");
    vt::RunResult r = run({"-E", "a.dat", "a.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(get("a.txt"), "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>");
}

struct FailureRow {
    const char* what;
    std::vector<std::string> args;
    std::string source;  // written as "in" unless empty and absent
    bool sourceExists;
    const char* out;
    int status;
    std::vector<std::string> files;
    std::string dest;  // expected content of "out" when it exists
};

// A failed dump leaves its destination empty; a failed insert creates none.

TEST_F(ScribantB4Cli, FailureRows) {
    const FailureRow rows[] = {
        {"dump: source missing", {"-e", "in", "out"}, "", false, "Impossibile aprire in\n", 2, {}, ""},
        {"dump: destination cannot be created", {"-e", "in", "no/out"}, sample_block(), true,
         "Impossibile aprire no/out\n", 2, {"in"}, ""},
        {"dump: empty source", {"-e", "in", "out"}, "", true,
         "Impossibile leggere il file in - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"dump: shorter than a header word", {"-e", "in", "out"}, bytes({8, 0, 0}), true,
         "Impossibile leggere il file in - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"dump: stanza table past the end", {"-e", "in", "out"}, bytes({0x40, 0, 0, 0, 0, 0, 0, 0}), true,
         "La tabella delle stanze va oltre la fine del file in - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"dump: more pointers than four digits number", {"-e", "in", "out"}, many_pointers(), true,
         "Il file in ha oltre 65536 puntatori - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"insert: source missing", {"-c", "in", "out"}, "", false, "Impossibile aprire in\n", 2, {}, ""},
        {"insert: destination cannot be created", {"-c", "in", "no/out"}, kSampleDump, true,
         "Impossibile aprire no/out\n", 2, {"in"}, ""},
        {"insert: dump text of the newer format", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b9\" numStanze=\"0000\">\r\n</vestriaDump>", true,
         "1 Impossibile scrivere il file out - Operazione non riuscita\n", 2, {"in"}, ""},
        {"insert: not a dump text", {"-c", "in", "out"}, "hello", true,
         "1 Impossibile scrivere il file out - Operazione non riuscita\n", 2, {"in"}, ""},
        {"insert: ends inside a stanza", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"0000\">Hi", true,
         "Il file in finisce dentro una stanza - Operazione non riuscita\n", 2, {"in"}, ""},
        {"insert: ref past offset FFFF", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"0000\">\r\n<ptr num=\"0000\"/>" +
             std::string(0x10000, 'x') + "\r\n<ref num=\"0000\"/>\r\n</stanza>",
         true,
         "Nel file in un riferimento va oltre i 65535 byte dell'area di testo - Operazione non riuscita\n", 2,
         {"in"}, ""},
        {"insert: stanza start past 8 x FFFF", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"0000\">" +
             std::string(8 * 0xFFFF + 1, 'x') + "\r\n</stanza>\r\n<stanza label=\"0000\">\r\n</stanza>",
         true, "Nel file in una stanza inizia oltre i 524280 byte dell'area di testo - Operazione non riuscita\n",
         2, {"in"}, ""},
    };
    for (const FailureRow& row : rows) {
        start_over();
        if (row.sourceExists) put("in", row.source);
        expect(run(row.args), row.out, row.status, row.what);
        EXPECT_EQ(files(), row.files) << row.what;
        if (exists("out")) {
            EXPECT_EQ(get("out"), row.dest) << row.what;
        }
    }
}

TEST_F(ScribantB4Cli, MalformedStanzaStartStopsWithG) {
    // Two stanzas announced, one present: the first's pending line stays.
    put("in", "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"0000\">\r\n<ptr num=\"0003\"/>"
              "\r\n</stanza>\r\n</vestriaDump>");
    put("out", "previous");
    vt::RunResult r = run({"-c", "in", "out"});
    EXPECT_EQ(r.out, "0003\ng");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(), (Files{"in", "out"}));
    EXPECT_EQ(get("out"), "previous");
}

// The new block is written beside the destination: a failed run leaves the
// file that was there byte for byte, with its mode, and nothing beside it.
TEST_F(ScribantB4Cli, FailedInsertLeavesAnEarlierDestinationAsItWas) {
    put("in", "<vestriaDump version=\"0.1b9\" numStanze=\"0000\">");
    put("out", "previous block");
    ASSERT_EQ(chmod(dir.path("out").c_str(), 0640), 0);
    vt::RunResult r = run({"-c", "in", "out"});
    EXPECT_EQ(r.out, kNotB4);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(get("out"), "previous block");
    EXPECT_EQ(files(), (Files{"in", "out"}));
    struct stat st;
    ASSERT_EQ(stat(dir.path("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A successful insert replaces the destination with a new file of the same
// mode; another hard link of the old file keeps the old content.
TEST_F(ScribantB4Cli, InsertReplacesTheDestinationKeepingItsMode) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs the hard links and modes of the system the program runs on";
    put("in", kSampleDump);
    put("out", "previous block");
    ASSERT_EQ(chmod(dir.path("out").c_str(), 0640), 0);
    ASSERT_EQ(link(dir.path("out").c_str(), dir.path("other").c_str()), 0);
    vt::RunResult r = run({"-c", "in", "out"});
    EXPECT_EQ(r.out, std::string("0000\n") + kOk);
    EXPECT_EQ(vt::hex(get("out")),
              vt::hex(b4test::make_block({bytes({0x03, 0x10, 0x00, 0x00, 0x41, 0, 0, 0}),
                                          bytes({0x48, 0x69, 0x03, 0x10, 0x0E, 0x00, 0x21})})));
    EXPECT_EQ(get("other"), "previous block");
    EXPECT_EQ(files(), (Files{"in", "other", "out"}));
    struct stat st;
    ASSERT_EQ(stat(dir.path("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ScribantB4Cli, WriteFailuresAreNeverSuccess) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("a.dat", sample_block());
    put("a.txt", kSampleDump);
    vt::RunResult r = run({"-e", "a.dat", "/dev/full"});
    EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    r = run({"-c", "a.txt", "/dev/full"});
    EXPECT_EQ(r.out, "0000\nImpossibile scrivere il file /dev/full - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Files{"a.dat", "a.txt"}));
}

TEST_F(ScribantB4Cli, DirectoryAsSourceCannotBeOpened) {
    ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
    for (const char* option : {"-e", "-c"}) {
        vt::RunResult r = run({option, "sub", "out"});
        EXPECT_EQ(r.out, "Impossibile aprire sub\n") << option;
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(vt::file_exists(dir.path("out")));
    }
}

TEST_F(ScribantB4Cli, SourceAsItsOwnDestinationIsRefusedUntouched) {
    std::string block = sample_block();
    put("a.dat", block);
    put("a.txt", kSampleDump);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-e", "a.dat", "./a.dat"}, {"-c", "a.txt", "a.txt"}}) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, "La destinazione " + args[2] + " coincide con l'origine - Operazione non riuscita\n");
        EXPECT_EQ(r.status, 2);
    }
    EXPECT_EQ(get("a.dat"), block);
    EXPECT_EQ(get("a.txt"), kSampleDump);
}

TEST_F(ScribantB4Cli, DumpThenInsertGivesBackTheBlock) {
    // stanzas in table order, padded, pointer aimed later in its own stanza
    std::string block = b4test::make_block({bytes({0x17, 0x01, 0x03, 0x10, 0x0B, 0x00, 0x48, 0x8A, 0x1B, 0x17, 0x00, 0x4F, 0, 0, 0, 0}),
                                            bytes({0x1D, 0xFF, 0x0F, 0x17, 0x40, 0x7B})});
    put("a.dat", block);
    EXPECT_EQ(run({"-e", "a.dat", "a.txt"}).out, kOk);
    vt::RunResult r = run({"-c", "a.txt", "b.dat"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(vt::hex(get("b.dat")), vt::hex(block));
}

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

TEST_F(ScribantB4Cli, WildcardsAreExpandedBeforeTheArgumentsAreCounted) {
    const std::string empty = bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // header 8, end marker
    put("a1.dat", empty);
    put("a2.dat", empty);
    // two matches make four arguments: the usage text, nothing created
    vt::RunResult r = run({"-e", "a*.dat", "out.txt"});
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Files{"a1.dat", "a2.dat"}));
    // one match is one argument
    r = run({"-e", "a1.d?t", "out.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("out.txt"), "<vestriaDump version=\"0.1b4\" numStanze=\"0000\">\r\n</vestriaDump>");
}

// Every byte that begins no instruction goes through the table one at a
// time; the dump text on disk is plain ASCII with CR LF, and inserting it
// gives the block back.
TEST_F(ScribantB4Cli, EveryTextByteDumpsAsAsciiAndInsertsBack) {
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
    EXPECT_EQ(dir.list(), (Files{"in.dat", "in.txt", "out.dat"}));
}

// All 256 texts of the table, in byte order, insert as the bytes 00 to FF:
// the line feed texts do not swallow what follows, and 80-8B are braced.
TEST_F(ScribantB4Cli, EveryTableTextInsertsAsItsByte) {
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
TEST_F(ScribantB4Cli, RefMarkInALaterStanzaThatLiesEarlierInTheFile) {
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
TEST_F(ScribantB4Cli, PendingNumbersArePrintedStanzaByStanza) {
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
    std::string block;    // the destination afterwards; empty: the old one, unchanged
};

TEST_F(ScribantB4Cli, InsertReadingRules) {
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
        const std::string older = "an older and longer destination file";
        put("out", older);
        expect(run({"-c", "in", "out"}), row.out, row.status, row.what);
        EXPECT_EQ(files(), (Files{"in", "out"})) << row.what;
        EXPECT_EQ(vt::hex(get("out")), vt::hex(row.block.empty() ? older : row.block)) << row.what;
    }
}

// Damaged files from tests/broken, each run as "in" to "out": the exact
// console, the exit status, and what is left (a failed dump leaves its
// destination empty, a failed insert creates none).
TEST_F(ScribantB4Cli, BrokenFiles) {
    const char* const kUnreadable = "Impossibile leggere il file in - Operazione non riuscita\n";
    const char* const kTablePastEnd = "La tabella delle stanze va oltre la fine del file in - Operazione non riuscita\n";
    const char* const kEndsInStanza = "Il file in finisce dentro una stanza - Operazione non riuscita\n";
    struct Row {
        const char* file;
        const char* option;
        const char* out;
        int status;
        std::string dest;  // "out" afterwards (-e), or absent (-c, empty)
    } rows[] = {
        {"empty.dat", "-e", kUnreadable, 2, ""},
        {"shorter_than_header.dat", "-e", kUnreadable, 2, ""},
        {"table_past_end.dat", "-e", kTablePastEnd, 2, ""},
        {"unaligned_header.dat", "-e", kTablePastEnd, 2, ""},
        {"header_past_end.dat", "-e", kTablePastEnd, 2, ""},
        {"starts_past_area.dat", "-e", kOk, 0,
         crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\n<stanza label=\"4C00\">\n</stanza>"
              "\n<stanza label=\"4C01\">AB\n</stanza>\n</vestriaDump>")},
        {"cut_pointer.dat", "-e", kOk, 0,
         crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\n<stanza label=\"4C00\">{03}{10}{05}\n</stanza>"
              "\n</vestriaDump>")},
        {"newer_format.txt", "-c", kNotB4, 2, ""},
        {"not_a_dump.txt", "-c", kNotB4, 2, ""},
        {"truncated_in_stanza.txt", "-c", kEndsInStanza, 2, ""},
        {"ends_at_1a.txt", "-c", kEndsInStanza, 2, ""},
        {"count_above_stanzas.txt", "-c", "g", 1, ""},
        {"bad_stanza_tag.txt", "-c", "g", 1, ""},
    };
    for (const Row& row : rows) {
        start_over();
        put("in", vt::read_file(std::string(SCRIBANT_B4_BROKEN_DIR) + "/" + row.file));
        expect(run({row.option, "in", "out"}), row.out, row.status, row.file);
        const bool dump = std::string(row.option) == "-e";
        EXPECT_EQ(files(), dump ? (Files{"in", "out"}) : (Files{"in"})) << row.file;
        if (dump) {
            EXPECT_EQ(get("out"), row.dest) << row.file;
        }
    }
}

}  // namespace
