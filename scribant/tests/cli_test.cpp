// Scribant as a user runs it: exact console output, exit status and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "script_fixture.h"

namespace {

using vt::crlf;
using Files = std::vector<std::string>;

const std::string kUsage =
    "Vestria 2 text dumper/inserter 0.1Beta9a by Quon - USO:\n"
    "Scribant -e origine.dat destinazione.txt\n"
    "Scribant -c origine.txt destinazione.dat (file originale non tradotto)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kDone = "Vestria 2 text dumper/inserter 0.1Beta9a by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

// Stanza 0: text "Ciao" with a ref mark before "ao", a 12 and a 9A;
// stanza 1: the pointer to it.
const std::string kScript = st::script_of(st::block_of(
    {{0x01, 0x02, vt::bytes({0x17, 0x01, 'C', 'i', 'a', 'o', 0x12, 0x9A, 0x17, 0x00})}, {0x03, 0x04, vt::bytes({0x03, 0x10, 0x04, 0x00})}}));
const std::string kDump = crlf(
    "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">"
    "\n<stanza label=\"0102\">\n<text>Ci\n<ref type=\"10\" num=\"0000\"/>ao{12}{9A}\n</text>{00}{00}{00}{00}{00}{00}\n</stanza>"
    "\n<stanza label=\"0304\">\n<ptr type=\"10\" num=\"0000\"/>{00}{00}{00}{00}\n</stanza>"
    "\n</vestriaDump>");
const std::string kLog = crlf("Scribant 0.1b9 - Opcode sospetti:\nOperatori sconosciuti: 12\nCodici non visualizabili usati: 9A\n");

struct ScribantCli : vt::CliFixture {
    ScribantCli() : CliFixture("Scribant") {}
};

TEST_F(ScribantCli, WrongArgumentCountOrOptionShowsTheUsage) {
    put("s.dat", kScript);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"-e", "s.dat"}, {"-e", "s.dat", "s.txt", "x"}, {"-x", "s.dat", "s.txt"}, {"e", "s.dat", "s.txt"}}) {
        expect(run(args), kUsage, 1);
        EXPECT_EQ(dir.list(), Files{"s.dat"});
    }
}

TEST_F(ScribantCli, ScriptFileAsItsOwnDumpTextIsRefusedUntouched) {
    put("s.dat", kScript);
    expect(run({"-e", "s.dat", "./s.dat"}), "La destinazione ./s.dat coincide con l'origine" + kFailed, 2);
    EXPECT_EQ(get("s.dat"), kScript);
    EXPECT_EQ(dir.list(), Files{"s.dat"});
}

TEST_F(ScribantCli, DumpThenInsertTheUnchangedDump) {
    put("s.dat", kScript);
    expect(run({"-E", "s.dat", "s.txt"}), "Opcode sconoscito: 12\n" + kDone, 0);
    EXPECT_EQ(dir.list(), (Files{"s.dat", "s.dat.log", "s.txt"}));
    EXPECT_EQ(get("s.txt"), kDump);
    EXPECT_EQ(get("s.dat.log"), kLog);
    expect(run({"-C", "s.txt", "s.dat"}), kDone, 0);
    EXPECT_EQ(get("s.dat"), kScript);
    EXPECT_EQ(dir.list(), (Files{"s.dat", "s.dat.log", "s.txt"}));
}

TEST_F(ScribantCli, ScriptFileNamedThroughALinkIsTranslatedWhereItLies) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs symbolic links of the system the program runs on";
    std::string edited = kDump;
    edited.replace(edited.find("ao{12}"), 2, "aoooooooo");  // the stanza grows past its padding
    put("s.txt", edited);
    put("copy.dat", kScript);
    expect(run({"-c", "s.txt", "copy.dat"}), kDone, 0);
    ASSERT_NE(get("copy.dat"), kScript);
    ASSERT_EQ(mkdir(dir.path("orig").c_str(), 0755), 0);
    put("orig/s.dat", kScript);
    ASSERT_EQ(symlink("orig/s.dat", dir.path("link.dat").c_str()), 0);
    expect(run({"-c", "s.txt", "link.dat"}), kDone, 0);
    EXPECT_EQ(get("orig/s.dat"), get("copy.dat"));
    struct stat st;
    ASSERT_EQ(lstat(dir.path("link.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.list(), (Files{"copy.dat", "link.dat", "orig", "orig/s.dat", "s.txt"}));
}

TEST_F(ScribantCli, WildcardsAreExpandedBeforeCounting) {
    put("s.dat", kScript);
    expect(run({"-e", "s.d?t", "s.txt"}), "Opcode sconoscito: 12\n" + kDone, 0);
    EXPECT_EQ(get("s.txt"), kDump);
    put("t.dat", kScript);
    expect(run({"-e", "*.dat", "u.txt"}), kUsage, 1);
}

TEST_F(ScribantCli, DumpOpenFailures) {
    expect(run({"-e", "none.dat", "s.txt"}), "Impossibile aprire none.dat\n", 2);
    EXPECT_EQ(dir.list(), Files{});
    put("s.dat", kScript);
    expect(run({"-e", "s.dat", "no/s.txt"}), "Impossibile aprire no/s.txt\n", 2);
    EXPECT_EQ(dir.list(), Files{"s.dat"});
    // the log's place is taken by a directory: the dump text stays empty
    mkdir(dir.path("s.dat.log").c_str(), 0755);
    expect(run({"-e", "s.dat", "s.txt"}), "Impossibile aprire s.dat.log\n", 2);
    EXPECT_EQ(get("s.txt"), "");
}

TEST_F(ScribantCli, DumpOfAnUnreadableBlock) {
    put("s.dat", std::string(100, 'x'));
    expect(run({"-e", "s.dat", "s.txt"}), "Impossibile leggere il file s.dat" + kFailed, 2);
    EXPECT_EQ(get("s.txt"), "");
    EXPECT_EQ(get("s.dat.log"), "");
}

TEST_F(ScribantCli, DumpBeyondWhatTheFormatNumbers) {
    std::string text;
    for (int i = 0; i < 65537; i++) text += vt::bytes({0x03, 0x20, 0x00, 0x00});
    put("s.dat", st::script_of(st::raw_block({{0, 0, 0}}, text)));
    expect(run({"-e", "s.dat", "s.txt"}),
           "Il file s.dat ha troppi puntatori per il formato del dump (al massimo 65536)" + kFailed, 2);
    EXPECT_EQ(get("s.txt"), "");
    put("s.dat", st::script_of(st::raw_block(std::vector<st::Entry>(65536, st::Entry{0, 0, 0}), "")));
    expect(run({"-e", "s.dat", "s.txt"}), "Il file s.dat ha troppe stanze per il formato del dump (al massimo 65535)" + kFailed, 2);
}

TEST_F(ScribantCli, LogNameMustFitItsBuffer) {
    std::string longest(251, 'n');  // with ".log", 255 characters and the zero
    put(longest, kScript);
    expect(run({"-e", longest, "s.txt"}), "Opcode sconoscito: 12\n" + kDone, 0);
    EXPECT_EQ(get(longest + ".log"), kLog);
    std::string tooLong(252, 'n');
    put(tooLong, kScript);
    expect(run({"-e", tooLong, "t.txt"}), "Il nome del file " + tooLong + " \x8A troppo lungo" + kFailed, 2);
    EXPECT_EQ(get("t.txt"), "");
    EXPECT_FALSE(vt::file_exists(dir.path(tooLong + ".log")));
}

TEST_F(ScribantCli, DumpToAFullDisk) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("s.dat", kScript);
    expect(run({"-e", "s.dat", "/dev/full"}), "Opcode sconoscito: 12\nImpossibile scrivere il file /dev/full" + kFailed, 2);
    unlink(dir.path("s.dat.log").c_str());
    ASSERT_EQ(symlink("/dev/full", dir.path("s.dat.log").c_str()), 0);
    expect(run({"-e", "s.dat", "s.txt"}), "Opcode sconoscito: 12\nImpossibile scrivere il file s.dat.log" + kFailed, 2);
}

TEST_F(ScribantCli, InsertOpenFailures) {
    put("s.dat", kScript);
    expect(run({"-c", "none.txt", "s.dat"}), "Impossibile aprire none.txt\n", 2);
    put("s.txt", kDump);
    expect(run({"-c", "s.txt", "none.dat"}), "Impossibile aprire none.dat\n", 2);
    EXPECT_EQ(dir.list(), (Files{"s.dat", "s.txt"}));
    EXPECT_EQ(get("s.dat"), kScript);
}

TEST_F(ScribantCli, InsertFailuresLeaveTheScriptFileUntouched) {
    const std::string root1 = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">";
    struct Case {
        std::string dump;
        std::string out;
        int status;
    } cases[] = {
        {crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">"), "Il file s.txt non \x8A un dump di questa versione" + kFailed, 2},
        {crlf(root1 + "\n<stanza label=\"0102\">A\n</stanza>").substr(1), "Il file s.txt non \x8A un dump di questa versione" + kFailed, 2},
        {crlf(root1), "g", 1},
        {crlf(root1 + "\n<stanza label=\"01\">A\n</stanza>"), "g", 1},
        {crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0002\">\n<stanza label=\"0102\">A<\n</stanza>") + "\x1A\r\n<stanza",
         "Carattere non valido, impossibile inserire: <\ng", 1},
        {crlf("<vestriaDump version=\"0.1b9\" numStanze=\"FFFF\">\n<stanza label=\"0102\">A\n</stanza>"),
         "g", 1},
        {crlf(root1 + "\n<stanza label=\"0102\">A"), "Il file s.txt finisce dentro una stanza" + kFailed, 2},
        {crlf(root1 + "\n<stanza label=\"0102\">\n<ptr type=\"10\" num=\"0001\"/>\n<ref type=\"10\" num=\"0001\"/>\n</stanza>"),
         "I puntatori del file s.txt non sono numerati da 0000 in poi senza salti" + kFailed, 2},
        {crlf(root1 + "\n<stanza label=\"0102\">\n<ptr type=\"10\" num=\"0000\"/>" + std::string(65536, 'x') +
              "\n<ref type=\"10\" num=\"0000\"/>\n</stanza>"),
         "Il testo del file s.txt supera i limiti del formato (riferimenti entro 64 KB, stanze entro 512 KB)" + kFailed, 2},
    };
    for (const Case& c : cases) {
        put("s.dat", kScript);
        put("s.txt", c.dump);
        expect(run({"-c", "s.txt", "s.dat"}), c.out, c.status);
        EXPECT_EQ(get("s.dat"), kScript) << c.out;
        EXPECT_EQ(dir.list(), (Files{"s.dat", "s.txt"})) << c.out;
    }
}

TEST_F(ScribantCli, InsertIntoAnUnusableScriptFileNamesTheDumpText) {
    put("s.txt", kDump);
    put("s.dat", std::string(100, 'x'));
    expect(run({"-c", "s.txt", "s.dat"}), "Impossibile leggere il file s.txt" + kFailed, 2);
    EXPECT_EQ(get("s.dat"), std::string(100, 'x'));
}

TEST_F(ScribantCli, InsertWarningsComeBeforeTheSuccessLine) {
    put("s.dat", kScript);
    std::string dump = kDump;
    dump.replace(dump.find("\r\n<ref"), 29, "");  // the ref mark goes
    dump.replace(dump.find("ao"), 2, "a|o\xE4");
    dump.replace(dump.find("{00}"), 4, "");  // one byte more of text, one of padding less
    put("s.txt", dump);
    expect(run({"-c", "s.txt", "s.dat"}),
           "Carattere non valido, impossibile inserire: \xE4\nRiferimenti e puntatori in numero diverso O___O\n" + kDone, 0);
    std::string want = kScript;
    const size_t kText = st::kHeaderSize + 16;  // after a table of two entries
    want.replace(kText + 4, 3, "a|o");  // "Cia|o": the 12 moved one on
    want[kText + 7] = 0x12;
    want[kText + 8] = (char)0x9A;
    want[kText + 9] = 0x17;
    want[kText + 10] = 0x00;
    vt::put_le16(want, kText + 16 + 2, 0);  // target 0
    EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(want));
}

}  // namespace
