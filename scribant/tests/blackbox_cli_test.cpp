// Scribant from the outside: small script files spelt out byte by byte, the
// program run as a translator runs it, and every byte it prints and leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "script_fixture.h"

namespace {

using vt::crlf;
using Files = std::vector<std::string>;

const std::string kDone = "Vestria 2 text dumper/inserter 0.1Beta9a by Quon - Operazione riuscita\n";
const std::string kRoot1 = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">";

// A script file: a header of 240 bytes (filler 0x5A), the block, "TAIL".
//   120: block size      124: block offset 240
//   132, 148 .. 204: 3000 + 16k, moved with the block
//   140: 0, stays 0      232: 0, moved all the same
// growth: how far the moved words stand from those values.
constexpr size_t kBlockAt = 240;
std::string script_file(const std::string& block, uint32_t growth = 0) {
    std::string f(kBlockAt, '\x5A');
    vt::put_le32(f, 120, (uint32_t)block.size());
    vt::put_le32(f, 124, kBlockAt);
    for (int k = 0; k < 10; k++) vt::put_le32(f, 132 + 8 * k, k == 1 ? 0 : 3000 + 16 * k + growth);
    vt::put_le32(f, 232, growth);
    return f + block + "TAIL";
}

// A block: header word 4n + 8, entries (label bytes, start field), the end
// marker FF FF FF FF, then the text area.
using st::Entry;
using st::raw_block;

struct ScribantBlackboxCli : vt::CliFixture {
    ScribantBlackboxCli() : CliFixture("Scribant") {}
};

// The examples of the dump format, each one stanza (label 01 02) that runs
// to the end of the block: the dump text, the console, the log, and the
// unchanged dump put back gives the same file.
TEST_F(ScribantBlackboxCli, FormatExamplesDumpAndGoBackUnchanged) {
    struct Case {
        std::string bytes;
        std::string units;    // between the stanza tags, line feeds as "\n"
        std::string console;  // before the success line
        std::string unknown;  // " NN" of the unknown operators
        std::string codes;    // " NN" of the codes without a character
    } cases[] = {
        // text 17 01, "A", 1F, "B", wait 1B, end of text 17 00
        {vt::bytes({0x17, 0x01, 0x41, 0x1F, 0x42, 0x1B, 0x17, 0x00}), "\n<text>A\nB\n<wait/>\n</text>", "", "", ""},
        // pause 1D FF 0F; 1D FF 10; 1D 00 01 02; six zeros of padding
        {vt::bytes({0x1D, 0xFF, 0x0F, 0x1D, 0xFF, 0x10, 0x1D, 0x00, 0x01, 0x02, 0, 0, 0, 0, 0, 0}),
         "\n<pause/>\n<op1D value=\"FF10\"/>\n<op1D value=\"000102\"/>{00}{00}{00}{00}{00}{00}", "", "", ""},
        // 17 with the unknown second byte 05, which begins an op05; op1E 07
        {vt::bytes({0x17, 0x05, 0x0B, 0x0C, 0x1E, 0x07, 0x00, 0x00}),
         "{17}\n<op05 value=\"0B0C\"/>\n<op1E value=\"07\"/>{00}{00}", "", " 05", ""},
        // unknown code 12 (twice), 9A without a character, 80 is a grave a,
        // 7F braced, 1A is new
        {vt::bytes({0x12, 0x9A, 0x80, 0x7F, 0x1A, 0x12, 0x9A, 0x00}), "{12}{9A}\xE0{7F}\n<new/>{12}{9A}{00}",
         "Opcode sconoscito: 12\nOpcode sconoscito: 12\n", " 12", " 9A"},
    };
    for (const Case& c : cases) {
        const std::string what = vt::hex(c.bytes);
        const std::string file = script_file(raw_block({{0x01, 0x02, 0}}, c.bytes));
        put("s.dat", file);
        expect(run({"-e", "s.dat", "s.txt"}), c.console + kDone, 0, what);
        EXPECT_EQ(get("s.txt"), crlf(kRoot1 + "\n<stanza label=\"0102\">" + c.units + "\n</stanza>\n</vestriaDump>")) << what;
        EXPECT_EQ(get("s.dat.log"), crlf("Scribant 0.1b9 - Opcode sospetti:\nOperatori sconosciuti:" + c.unknown +
                                         "\nCodici non visualizabili usati:" + c.codes + "\n"))
            << what;
        expect(run({"-c", "s.txt", "s.dat"}), kDone, 0, what);
        EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(file)) << what;
        EXPECT_EQ(dir.list(), (Files{"s.dat", "s.dat.log", "s.txt"})) << what;
    }
}

TEST_F(ScribantBlackboxCli, InsertProvesTheScriptFileBeforeReadingTheDump) {
    for (const std::string& dump : {crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">"),
                                    crlf(kRoot1 + "\n<stanza label=\"01\">\n</stanza>")}) {
        put("s.txt", dump);
        expect(run({"-c", "s.txt", "none.dat"}), "Impossibile aprire none.dat\n", 2, dump);
        EXPECT_EQ(dir.list(), Files{"s.txt"});
    }
}

TEST_F(ScribantBlackboxCli, ReadOnlyScriptFileIsNotRewritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
    const std::string file = script_file(raw_block({{0x01, 0x02, 0}}, std::string("Hi") + std::string(6, '\0')));
    put("s.dat", file);
    put("s.txt", crlf(kRoot1 + "\n<stanza label=\"0102\">Ho\n</stanza>"));
    ASSERT_EQ(chmod(dir.path("s.dat").c_str(), 0444), 0);
    expect(run({"-c", "s.txt", "s.dat"}), "Impossibile leggere il file s.txt - Operazione non riuscita\n", 2, "read-only");
    EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(file));
    EXPECT_EQ(dir.list(), (Files{"s.dat", "s.txt"}));
    struct stat st;
    ASSERT_EQ(stat(dir.path("s.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Edited dump texts put into a script file whose block is one stanza "Hi"
// (a table of 12 bytes and 8 bytes of text area).  The new file is the same
// header with the moved words grown by the new block's growth.
TEST_F(ScribantBlackboxCli, EditedDumpsAsTheInserterReadsThem) {
    const std::string original = script_file(raw_block({{0x01, 0x02, 0}}, std::string("Hi") + std::string(6, '\0')));
    std::string tenEmpty;
    for (int i = 0; i < 10; i++) tenEmpty += "\n<stanza label=\"0000\">\n</stanza>";
    std::vector<Entry> eleven(10, Entry{0, 0, 0});
    eleven.push_back({0xAB, 0x0C, 0});
    struct Case {
        const char* what;
        std::string dump;  // as on disk
        std::vector<Entry> entries;
        std::string text;  // the new text area
    } cases[] = {
        {"lower-case digits in numStanze, label, values, type and num",
         crlf("<vestriaDump version=\"0.1b9\" numStanze=\"000b\">" + tenEmpty +
              "\n<stanza label=\"ab0c\">\n<ref type=\"2f\" num=\"0000\"/>\n<op04 value=\"ff\"/>\n<ptr type=\"20\" num=\"0000\"/>\n</stanza>"),
         eleven, vt::bytes({0x04, 0xFF, 0x03, 0x20, 0x00, 0x00, 0, 0})},
        {"nothing after the last stanza is read",
         crlf(kRoot1 + "\n<stanza label=\"0102\">Ok\n</stanza>junk < {0a}\n<stanza label=\"zz\">"), {{1, 2, 0}},
         "Ok" + std::string(6, '\0')},
        {"a stanza of 13 bytes is padded to 16, the next one starts at 16",
         crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0002\">\n<stanza label=\"0102\">0123456789ABC\n</stanza>"
              "\n<stanza label=\"0304\">\n<ref type=\"10\" num=\"0000\"/>Z\n<ptr type=\"10\" num=\"0000\"/>\n</stanza>\n</vestriaDump>"),
         {{1, 2, 0}, {3, 4, 2}}, "0123456789ABC" + vt::bytes({0, 0, 0, 'Z', 0x03, 0x10, 0x10, 0x00, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        put("s.dat", original);
        put("s.txt", c.dump);
        expect(run({"-c", "s.txt", "s.dat"}), kDone, 0, c.what);
        const std::string newBlock = raw_block(c.entries, c.text);
        const uint32_t growth = (uint32_t)newBlock.size() - 20u;  // the old block: 20 bytes
        EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(script_file(newBlock, growth))) << c.what;
        EXPECT_EQ(dir.list(), (Files{"s.dat", "s.txt"})) << c.what;
    }
}

}  // namespace
