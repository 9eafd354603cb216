// Scribant as a user runs it: small script files spelt out byte by byte, and
// every byte it prints and leaves, with the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "script_bytes.h"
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

// The examples of the dump format, each one stanza (label 01 02) that runs
// to the end of the block: the dump text, the console, the log, and the
// unchanged dump put back gives the same file.
TEST_F(ScribantCli, FormatExamplesDumpAndGoBackUnchanged) {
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

TEST_F(ScribantCli, InsertProvesTheScriptFileBeforeReadingTheDump) {
    for (const std::string& dump : {crlf("<vestriaDump version=\"0.1b4\" numStanze=\"0001\">"),
                                    crlf(kRoot1 + "\n<stanza label=\"01\">\n</stanza>")}) {
        put("s.txt", dump);
        expect(run({"-c", "s.txt", "none.dat"}), "Impossibile aprire none.dat\n", 2, dump);
        EXPECT_EQ(dir.list(), Files{"s.txt"});
    }
}

// Makes a file immutable, which binds root too, for as long as it lives.
class Immutable {
public:
    explicit Immutable(const std::string& path) : path_(path), ok_(set(true)) {}
    ~Immutable() {
        if (ok_) set(false);
    }
    bool ok() const { return ok_; }

private:
    bool set(bool on) {
        int fd = open(path_.c_str(), O_RDONLY);
        int flags = 0;
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) close(fd);
        return done;
    }
    std::string path_;
    bool ok_;
};

// A script file its user may not write is not replaced by a new one, which
// the folder's permissions alone would allow.  Root may write any file, so
// under root the program runs as an ordinary user (nobody), for whom the
// file's permissions hold; under an emulator, which runs as the test does,
// the file is made immutable as well, which root may not write either.
TEST_F(ScribantCli, ReadOnlyScriptFileIsNotRewritten) {
    const std::string file = script_file(raw_block({{0x01, 0x02, 0}}, std::string("Hi") + std::string(6, '\0')));
    put("s.dat", file);
    put("s.txt", crlf(kRoot1 + "\n<stanza label=\"0102\">Ho\n</stanza>"));
    ASSERT_EQ(chmod(dir.path("s.dat").c_str(), 0444), 0);
    const bool root = geteuid() == 0, emulated = getenv("VEST_RUN_PREFIX") != nullptr;
    std::unique_ptr<Immutable> pinned;
    if (root && emulated) {
        pinned.reset(new Immutable(dir.path("s.dat")));
        ASSERT_TRUE(pinned->ok()) << "root needs a file system with the immutable attribute for this case";
    }
    if (root && !emulated) {
        ASSERT_EQ(chmod(dir.dir().c_str(), 0777), 0);  // the folder itself stays open to the new file
        ASSERT_EQ(setenv("VEST_RUN_PREFIX", "setpriv --reuid=65534 --regid=65534 --clear-groups", 1), 0);
    }
    vt::RunResult r = run({"-c", "s.txt", "s.dat"});
    if (root && !emulated) unsetenv("VEST_RUN_PREFIX");
    pinned.reset();
    expect(r, "Impossibile leggere il file s.txt - Operazione non riuscita\n", 2, "read-only");
    EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(file));
    EXPECT_EQ(dir.list(), (Files{"s.dat", "s.txt"}));
    struct stat st;
    ASSERT_EQ(stat(dir.path("s.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Edited dump texts put into a script file whose block is one stanza "Hi"
// (a table of 12 bytes and 8 bytes of text area).  The new file is the same
// header with the moved words grown by the new block's growth.
TEST_F(ScribantCli, EditedDumpsAsTheInserterReadsThem) {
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

// The dump text and the log are one file, however named: refused before
// either is opened, naming both; and a log that is the script file itself.
TEST_F(ScribantCli, DumpTextOrScriptFileThatIsTheLogIsRefused) {
    const bool links = getenv("VEST_RUN_PREFIX") == nullptr;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"same name", {"-e", "s.dat", "s.dat.log"},
         "La destinazione s.dat.log coincide con il file di log s.dat.log" + kFailed},
        {"./ prefix, log absent", {"-e", "s.dat", "./s.dat.log"},
         "La destinazione ./s.dat.log coincide con il file di log s.dat.log" + kFailed},
        {"symbolic link to the log", {"-e", "s.dat", "link.txt"},
         "La destinazione link.txt coincide con il file di log s.dat.log" + kFailed},
        {"log a hard link of the script file", {"-e", "s.dat", "s.txt"},
         "Il file di log s.dat.log coincide con l'origine s.dat" + kFailed},
    };
    for (const Case& c : cases) {
        start_over();
        put("s.dat", kScript);
        Files left{"s.dat"};
        if (c.args[2] == "link.txt") {
            if (!links) continue;
            put("s.dat.log", "the log of an earlier run");
            ASSERT_EQ(symlink("s.dat.log", dir.path("link.txt").c_str()), 0);
            left = {"link.txt", "s.dat", "s.dat.log"};
        } else if (c.args[2] == "s.txt") {
            if (!links) continue;
            ASSERT_EQ(link(dir.path("s.dat").c_str(), dir.path("s.dat.log").c_str()), 0);
            left = {"s.dat", "s.dat.log"};
        }
        expect(run(c.args), c.out, 2, c.what);
        EXPECT_EQ(get("s.dat"), kScript) << c.what;
        EXPECT_EQ(files(), left) << c.what;
        if (c.args[2] == "link.txt") {
            EXPECT_EQ(get("s.dat.log"), "the log of an earlier run");
        }
    }
}

// The new script file keeps the old one's mode and takes a fresh name on
// its way in, so a file of the user's beside it is never consumed; another
// hard link of the old file keeps the old content.
TEST_F(ScribantCli, InsertKeepsTheModeAndTheUsersOtherFiles) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs the hard links and modes of the system the program runs on";
    std::string edited = kDump;
    edited.replace(edited.find("ao{12}"), 2, "aoooooooo");
    put("s.txt", edited);
    put("s.dat", kScript);
    put("s.dat.scribant-nuovo", "a file of the user's");
    ASSERT_EQ(chmod(dir.path("s.dat").c_str(), 0640), 0);
    ASSERT_EQ(link(dir.path("s.dat").c_str(), dir.path("copy.dat").c_str()), 0);
    expect(run({"-c", "s.txt", "s.dat"}), kDone, 0);
    // the text area grows by 8 bytes: every moved word and the block size
    std::string want = kScript;
    want.insert(st::kHeaderSize + 16 + 16, 8, '\0');
    want.replace(st::kHeaderSize + 16 + 4, 16, "aoooooooo" + vt::bytes({0x12, 0x9A, 0x17, 0x00, 0, 0, 0, 0}).substr(0, 7));
    vt::put_le16(want, st::kHeaderSize + 10, 3);  // stanza 1 now starts at 24
    vt::put_le16(want, st::kHeaderSize + 16 + 24 + 2, 4);  // its pointer still reaches "ao"
    vt::put_le32(want, 120, vt::get_le32(want, 120) + 8);
    for (int k = 0; k < 10; k++) vt::put_le32(want, 132 + 8 * k, 1000 + 8 * k + 8);
    vt::put_le32(want, 232, 77 + 8);
    EXPECT_EQ(vt::hex(get("s.dat")), vt::hex(want));
    EXPECT_EQ(get("copy.dat"), kScript);
    EXPECT_EQ(get("s.dat.scribant-nuovo"), "a file of the user's");
    EXPECT_EQ(files(), (Files{"copy.dat", "s.dat", "s.dat.scribant-nuovo", "s.txt"}));
    struct stat st;
    ASSERT_EQ(stat(dir.path("s.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The in-memory operations give the very bytes the program writes.
TEST_F(ScribantCli, InMemoryOperationsGiveTheProgramsBytes) {
    auto bytes_of = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    put("s.dat", kScript);
    expect(run({"-e", "s.dat", "s.txt"}), "Opcode sconoscito: 12\n" + kDone, 0);
    std::string dump, log;
    EXPECT_EQ(scribant_dump_bytes(bytes_of(kScript), kScript.size(), &dump, &log), 0);
    EXPECT_EQ(dump, get("s.txt"));
    EXPECT_EQ(log, get("s.dat.log"));
    std::string edited = kDump;
    edited.replace(edited.find("ao{12}"), 2, "aoooooooo<");
    put("s.txt", edited);
    expect(run({"-c", "s.txt", "s.dat"}), "Carattere non valido, impossibile inserire: <\n" + kDone, 0);
    std::vector<unsigned char> file;
    EXPECT_EQ(scribant_insert_bytes(bytes_of(edited), edited.size(), bytes_of(kScript), kScript.size(), &file, nullptr), 0);
    EXPECT_EQ(std::string(file.begin(), file.end()), get("s.dat"));
}

// Damaged files from tests/broken: script files dumped as "in" to "out",
// dump texts put as "in" into the script file "out", and a good dump text
// put into a damaged script file.  A failed dump leaves both texts empty;
// a failed insert leaves the script file as it was and nothing beside it.
TEST_F(ScribantCli, BrokenFiles) {
    enum Role { kScriptFile, kDumpText, kTarget };
    const std::string kUnreadable = "Impossibile leggere il file in" + kFailed;
    const std::string kNotThis = "Il file in non \x8A un dump di questa versione" + kFailed;
    const std::string kEndsInStanza = "Il file in finisce dentro una stanza" + kFailed;
    struct Row {
        const char* file;
        Role role;
        std::string out;
        int status;
        std::string left;  // after a success: the dump text (-e) or the new script file (-c)
    } rows[] = {
        {"short_header.dat", kScriptFile, kUnreadable, 2, ""},
        {"block_offset_past_end.dat", kScriptFile, kUnreadable, 2, ""},
        {"block_size_past_end.dat", kScriptFile, kUnreadable, 2, ""},
        {"block_under_four_bytes.dat", kScriptFile, kUnreadable, 2, ""},
        {"header_word_small.dat", kScriptFile, kUnreadable, 2, ""},
        {"header_word_unaligned.dat", kScriptFile, kUnreadable, 2, ""},
        {"header_word_past_block.dat", kScriptFile, kUnreadable, 2, ""},
        {"starts_past_text.dat", kScriptFile, kDone, 0,
         crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0003\">\n<stanza label=\"0102\">\n</stanza>"
              "\n<stanza label=\"0304\">AB{00}{00}{00}{00}{00}{00}\n</stanza>\n<stanza label=\"0506\">CD\n</stanza>"
              "\n</vestriaDump>")},
        {"cut_instruction.dat", kScriptFile, kDone, 0,
         crlf(kRoot1.substr(0, 40) + "0002\">\n<stanza label=\"0102\">A\n<op07 value=\"0102000000\"/>{00}\n</stanza>"
              "\n<stanza label=\"0304\">{03}{10}\n</stanza>\n</vestriaDump>")},
        {"wrong_version.txt", kDumpText, kNotThis, 2, ""},
        {"empty.txt", kDumpText, kNotThis, 2, ""},
        {"ends_in_stanza.txt", kDumpText, kEndsInStanza, 2, ""},
        {"stops_at_1a.txt", kDumpText, kEndsInStanza, 2, ""},
        {"count_above_stanzas.txt", kDumpText, "g", 1, ""},
        {"bad_label.txt", kDumpText, "g", 1, ""},
        {"pointer_gap.txt", kDumpText, "I puntatori del file in non sono numerati da 0000 in poi senza salti" + kFailed,
         2, ""},
        {"ref_without_ptr.txt", kDumpText, "Riferimenti e puntatori in numero diverso O___O\n" + kDone, 0,
         script_file(raw_block({{0x01, 0x02, 0}}, std::string("Ho") + std::string(6, '\0')))},
        {"short_header.dat", kTarget, kUnreadable, 2, ""},
        {"block_size_past_end.dat", kTarget, kUnreadable, 2, ""},
    };
    for (const Row& row : rows) {
        start_over();
        const std::string broken = vt::read_file(std::string(SCRIBANT_BROKEN_DIR) + "/" + row.file);
        // "Hi" in one stanza, so a dump text that goes in changes little
        const std::string script =
            row.role == kTarget ? broken : script_file(raw_block({{0x01, 0x02, 0}}, std::string("Hi") + std::string(6, '\0')));
        put("in", row.role == kTarget ? kDump : broken);
        put("out", script);
        const std::string what = std::string(row.file) + (row.role == kTarget ? " as the script file" : "");
        expect(run({row.role == kScriptFile ? "-e" : "-c", "in", "out"}), row.out, row.status, what);
        if (row.role == kScriptFile) {
            EXPECT_EQ(files(), (Files{"in", "in.log", "out"})) << what;
            EXPECT_EQ(get("out"), row.left) << what;
            if (row.status != 0) {
                EXPECT_EQ(get("in.log"), "") << what;
            }
        } else {
            EXPECT_EQ(files(), (Files{"in", "out"})) << what;
            EXPECT_EQ(vt::hex(get("out")), vt::hex(row.status == 0 ? row.left : script)) << what;
        }
    }
}

}  // namespace
