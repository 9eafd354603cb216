#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "b4_cli.h"
#include "b4_test_util.h"
#include "files.h"

namespace {

using vt::bytes;

using b4test::kOk;
using b4test::kUsage;
using B4Cli = b4test::CliCase;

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

TEST_F(B4Cli, WrongArgumentCountOrOptionShowsUsage) {
    put("a.dat", sample_block());
    const std::vector<std::vector<std::string>> lines = {
        {}, {"-e", "a.dat"}, {"-e", "a.dat", "b.txt", "c"}, {"-x", "a.dat", "b.txt"}, {"e", "a.dat", "b.txt"}};
    for (const auto& args : lines) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), std::vector<std::string>{"a.dat"});
    }
}

TEST_F(B4Cli, DumpWritesTheTextAndNoLog) {
    put("a.dat", sample_block());
    vt::RunResult r = run({"-e", "a.dat", "a.txt"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("a.txt"), kSampleDump);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.dat", "a.txt"}));
}

TEST_F(B4Cli, InsertWritesTheBlockAndReportsUnresolvedPointers) {
    put("a.txt", kSampleDump);
    vt::RunResult r = run({"-C", "a.txt", "new.dat"});
    EXPECT_EQ(r.out, std::string("0000\n") + kOk);
    EXPECT_EQ(r.status, 0);
    // pointer 0 lost its target (its ref mark lies in the next stanza); the
    // block ends right after "!" with no fill
    EXPECT_EQ(vt::hex(get("new.dat")),
              vt::hex(b4test::make_block({bytes({0x03, 0x10, 0x00, 0x00, 0x41, 0, 0, 0}),
                                          bytes({0x48, 0x69, 0x03, 0x10, 0x0E, 0x00, 0x21})})));
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "new.dat"}));
}

TEST_F(B4Cli, UpperCaseDumpOptionAndExistingDestinationIsReplaced) {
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

TEST_F(B4Cli, FailureRows) {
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
         "1 Impossibile scrivere il file out - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"insert: not a dump text", {"-c", "in", "out"}, "hello", true,
         "1 Impossibile scrivere il file out - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"insert: ends inside a stanza", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"0000\">Hi", true,
         "Il file in finisce dentro una stanza - Operazione non riuscita\n", 2, {"in", "out"}, ""},
        {"insert: ref past offset FFFF", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">\r\n<stanza label=\"0000\">\r\n<ptr num=\"0000\"/>" +
             std::string(0x10000, 'x') + "\r\n<ref num=\"0000\"/>\r\n</stanza>",
         true,
         "Nel file in un riferimento va oltre i 65535 byte dell'area di testo - Operazione non riuscita\n", 2,
         {"in", "out"}, ""},
        {"insert: stanza start past 8 x FFFF", {"-c", "in", "out"},
         "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"0000\">" +
             std::string(8 * 0xFFFF + 1, 'x') + "\r\n</stanza>\r\n<stanza label=\"0000\">\r\n</stanza>",
         true, "Nel file in una stanza inizia oltre i 524280 byte dell'area di testo - Operazione non riuscita\n",
         2, {"in", "out"}, ""},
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

TEST_F(B4Cli, MalformedStanzaStartStopsWithG) {
    // Two stanzas announced, one present: the first's pending line stays.
    put("in", "<vestriaDump version=\"0.1b4\" numStanze=\"0002\">\r\n<stanza label=\"0000\">\r\n<ptr num=\"0003\"/>"
              "\r\n</stanza>\r\n</vestriaDump>");
    put("out", "previous");
    vt::RunResult r = run({"-c", "in", "out"});
    EXPECT_EQ(r.out, "0003\ng");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(get("out"), "");
}

TEST_F(B4Cli, FailedInsertLeavesAnEarlierDestinationEmpty) {
    put("in", "<vestriaDump version=\"0.1b9\" numStanze=\"0000\">");
    put("out", "previous block");
    vt::RunResult r = run({"-c", "in", "out"});
    EXPECT_EQ(r.out, "1 Impossibile scrivere il file out - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(get("out"), "");
}

TEST_F(B4Cli, WriteFailuresAreNeverSuccess) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("a.dat", sample_block());
    put("a.txt", kSampleDump);
    vt::RunResult r = run({"-e", "a.dat", "/dev/full"});
    EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    r = run({"-c", "a.txt", "/dev/full"});
    EXPECT_EQ(r.out, "0000\nImpossibile scrivere il file /dev/full - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.dat", "a.txt"}));
}

TEST_F(B4Cli, DirectoryAsSourceCannotBeOpened) {
    ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
    for (const char* option : {"-e", "-c"}) {
        vt::RunResult r = run({option, "sub", "out"});
        EXPECT_EQ(r.out, "Impossibile aprire sub\n") << option;
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(vt::file_exists(dir.path("out")));
    }
}

TEST_F(B4Cli, SourceAsItsOwnDestinationIsRefusedUntouched) {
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

TEST_F(B4Cli, DumpThenInsertGivesBackTheBlock) {
    // stanzas in table order, padded, pointer aimed later in its own stanza
    std::string block = b4test::make_block({bytes({0x17, 0x01, 0x03, 0x10, 0x0B, 0x00, 0x48, 0x8A, 0x1B, 0x17, 0x00, 0x4F, 0, 0, 0, 0}),
                                            bytes({0x1D, 0xFF, 0x0F, 0x17, 0x40, 0x7B})});
    put("a.dat", block);
    EXPECT_EQ(run({"-e", "a.dat", "a.txt"}).out, kOk);
    vt::RunResult r = run({"-c", "a.txt", "b.dat"});
    EXPECT_EQ(r.out, kOk);
    EXPECT_EQ(vt::hex(get("b.dat")), vt::hex(block));
}

}  // namespace
