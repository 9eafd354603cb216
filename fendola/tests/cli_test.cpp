// Fendola as a user sees it: every command line, message, exit status and
// part file left behind, with inputs built byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "broken_files.h"
#include "cli_fixture.h"
#include "files.h"
#include "split_bytes.h"

namespace {

using Names = std::vector<std::string>;
// "L62C" (4C 36 32 43), chunk_length LE32, then the body.
using split_test::l62c;

// The usage text up to its credits block, and whole.
const std::string kUsageHead =
    "Vestria 2 file splitter 0.2beta by Quon - USO:\n"
    "Fendola -e origine [destinazione]   splitta un archivio (header based)\n"
    "Fendola -r origine [destinazione]   splitta un archivio (header + ricerca)\n"
    "\n";
const std::string kUsage = kUsageHead + "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kDone = "Vestria 2 file splitter 0.2beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
const std::string kReadErr = "Errore di lettura nell'archivio" + kFailed;

std::string unknown(const std::string& part) { return part + " TIPO SCONOSCIUTO\n"; }

// "GBIX" (47 42 49 58), 16 bytes of GBIX block and PVRT header start that
// the splitter does not look at ("PVRT" among them), the length LE32 at
// bytes 20-23, then the body.
std::string gbix(const std::string& body, uint32_t declared) {
    std::string s = "GBIX" + std::string(8, '\x11') + "PVRT" + std::string(8, '\0');
    vt::put_le32(s, 20, declared);
    return s + body;
}
std::string gbix(const std::string& body) { return gbix(body, (uint32_t)body.size()); }

// Bytes in which no "L62C" or "GBIX" can be found.
std::string filler(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)('a' + (i * 7 + seed) % 26);
    return s;
}

// A case of the splitting tables: an input and the parts it gives.
struct SplitCase {
    const char* what;
    const char* option;
    std::string input;
    std::vector<std::string> parts;  // expected part.001, part.002, ...
    std::string out;                 // everything before the final line
};

struct FendolaCli : vt::CliFixture {
    FendolaCli() : CliFixture("Fendola") {}
    // Splits `input` with `option` in an emptied directory: the console
    // text, the exit status, and the parts part.001 ... exactly `parts`.
    void expect_parts(const std::string& what, const char* option, const std::string& input, const std::string& out,
                      int status, const std::vector<std::string>& parts) {
        start_over();
        put("in.bin", input);
        vt::RunResult r = run({option, "in.bin"});
        EXPECT_EQ(r.out, out) << what;
        EXPECT_EQ(r.status, status) << what;
        Names want;
        for (size_t k = 0; k < parts.size(); k++) {
            char name[32];
            snprintf(name, sizeof name, "part.%.3d", (int)k + 1);
            want.push_back(name);
            EXPECT_EQ(get(name), parts[k]) << what << " " << name;
        }
        want.insert(want.begin(), "in.bin");
        EXPECT_EQ(files(), want) << what;
    }
    void split(const SplitCase& c) { expect_parts(c.what, c.option, c.input, c.out + kDone, 0, c.parts); }
};

// ---- command line, files and directories -----------------------------------

TEST_F(FendolaCli, BadCommandLinesPrintTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {}, {"-e"}, {"-c", "in"}, {"-x", "in", "dest"}, {"-e", "in", "dest", "more"}, {"r", "in"},
    };
    for (const auto& args : lines) {
        start_over();
        put("in", l62c("a"));
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage) << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), Names{"in"});
    }
}

TEST_F(FendolaCli, SplitsInEitherModeAndCase) {
    const std::string junk = filler(7, 1), res = l62c("body");
    struct Case {
        const char* option;
        Names files;
        std::string out;
    } cases[] = {
        {"-e", {"in", "part.001"}, "part.001 TIPO SCONOSCIUTO\n"},
        {"-E", {"in", "part.001"}, "part.001 TIPO SCONOSCIUTO\n"},
        {"-r", {"in", "part.001", "part.002"}, "part.001 TIPO SCONOSCIUTO\n"},
        {"-R", {"in", "part.001", "part.002"}, "part.001 TIPO SCONOSCIUTO\n"},
    };
    for (const Case& c : cases) {
        start_over();
        put("in", junk + res);
        vt::RunResult r = run({c.option, "in"});
        EXPECT_EQ(r.out, c.out + kDone) << c.option;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), c.files) << c.option;
    }
}

TEST_F(FendolaCli, DestinationNewOrExisting) {
    put("in", l62c("a") + l62c("bc") + "z");
    vt::RunResult r = run({"-e", "in", "out"});
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (Names{"in", "out", "out/part.001", "out/part.002"}));
    EXPECT_EQ(get("out/part.002"), l62c("bc"));

    put("in", l62c("x"));
    r = run({"-r", "in", "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (Names{"in", "out", "out/part.001", "out/part.002"}));  // part.002 of before stays
    EXPECT_EQ(get("out/part.001"), l62c("x"));
}

TEST_F(FendolaCli, DestinationThatIsAPlainFile) {
    put("in", l62c("a"));
    put("dest", "file");
    vt::RunResult r = run({"-e", "in", "dest"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"dest", "in"}));
}

TEST_F(FendolaCli, CurrentDirectoryTooLongToKeep) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs a working directory past the Windows path limit";
    const std::string deep = deep_dir();
    put(deep + "/in", l62c("a"));
    vt::RunResult r = run({"-e", "in", "dest"}, dir.path(deep));
    EXPECT_EQ(r.out, "Impossibile ottenere la directory corrente" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists(deep + "/dest"));  // nothing made
}

TEST_F(FendolaCli, InputThatCannotBeOpened) {
    vt::RunResult r = run({"-r", "missing", "dest"});
    EXPECT_EQ(r.out, "Impossibile aprire il file missing" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), Names{});
}

TEST_F(FendolaCli, ShortInputsSucceedWithNoPart) {
    for (const char* input : {"", "abc"}) {
        start_over();
        put("in", input);
        vt::RunResult r = run({"-e", "in"});
        EXPECT_EQ(r.out, kDone);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), Names{"in"});
    }
}

TEST_F(FendolaCli, ResourceLongerThanTheInputKeepsItsPart) {
    put("in", l62c("ok") + l62c("abc", 10));
    vt::RunResult r = run({"-e", "in"});
    EXPECT_EQ(r.out, "Errore di lettura nell'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"in", "part.001", "part.002"}));
    EXPECT_EQ(get("part.002"), l62c("", 10));  // the header bytes alone
}

TEST_F(FendolaCli, PartThatCannotBeCreated) {
    put("in", l62c("ok"));
    ASSERT_EQ(system(("mkdir " + dir.path("part.001")).c_str()), 0);
    vt::RunResult r = run({"-e", "in"});
    EXPECT_EQ(r.out, "Impossibile creare il file part.001" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"in", "part.001"}));
}

TEST_F(FendolaCli, PartThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("in", l62c("ok") + l62c("no"));
    ASSERT_EQ(symlink("/dev/full", dir.path("part.002").c_str()), 0);
    vt::RunResult r = run({"-e", "in"});
    EXPECT_EQ(r.out, "Impossibile leggere il file part.002 dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"in", "part.001", "part.002"}));  // nothing is deleted
    EXPECT_EQ(get("part.001"), l62c("ok"));
}


// ---- command line ----------------------------------------------------------

TEST_F(FendolaCli, EveryBadCommandLineGivesTheSameUsageAndStatus1) {
    const std::vector<std::vector<std::string>> lines = {
        {"-R"}, {"-er", "in.bin"}, {"/e", "in.bin"}, {"-E", "in.bin", "d", "x", "y"},
    };
    const std::string usage = run({}).out;
    ASSERT_EQ(usage.compare(0, kUsageHead.size(), kUsageHead), 0) << usage;
    ASSERT_GT(usage.size(), kUsageHead.size());
    EXPECT_EQ(usage.back(), '\n');
    for (const auto& args : lines) {
        start_over();
        put("in.bin", l62c("x"));
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, usage) << args[0] << " " << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), Names{"in.bin"});
    }
}

// ---- splitting: a table of inputs and the parts they give -----------------------

TEST_F(FendolaCli, HeaderBasedSplits) {
    const std::string big = filler(70000, 1);
    const std::vector<SplitCase> cases = {
        {"zero-length L62C", "-e", l62c(""), {l62c("")}, ""},
        {"zero-length GBIX", "-e", gbix(""), {gbix("")}, ""},
        // L62C, GBIX, then 3 bytes that are dropped without a message.
        {"two resources and a tail", "-e", l62c("abc") + gbix("defgh") + "L62",
         {l62c("abc"), gbix("defgh")}, ""},
        // A declared length of 2^31 copies no body; the body bytes then
        // start a part of their own ("abcd" is unrecognised).
        {"length 2^31", "-e", l62c("abcd", 0x80000000u), {l62c("", 0x80000000u), "abcd"}, unknown("part.002")},
        {"GBIX length FFFFFFFF", "-e", gbix("", 0xFFFFFFFFu) + l62c("z"), {gbix("", 0xFFFFFFFFu), l62c("z")}, ""},
        // Unrecognised data in -e runs to the end, headers inside included.
        {"unknown then L62C in -e", "-e", "xyzw" + l62c("q"), {"xyzw" + l62c("q")}, unknown("part.001")},
        {"L62C then unknown", "-e", l62c("q") + "hello", {l62c("q"), "hello"}, unknown("part.002")},
        // Bodies whose last chunk is one or two bytes.
        {"body 32769", "-e", l62c(big.substr(0, 32769)) + gbix("g"), {l62c(big.substr(0, 32769)), gbix("g")}, ""},
        {"body 32770", "-e", gbix(big.substr(0, 32770)), {gbix(big.substr(0, 32770))}, ""},
        {"body 65537", "-e", l62c(big.substr(0, 65537)), {l62c(big.substr(0, 65537))}, ""},
        {"unknown 4 bytes", "-e", "abcd", {"abcd"}, unknown("part.001")},
        {"unknown 32773 bytes", "-e", big.substr(0, 32773), {big.substr(0, 32773)}, unknown("part.001")},
    };
    for (const SplitCase& c : cases) split(c);
}

TEST_F(FendolaCli, HeaderSearchSplits) {
    const std::string f = filler(70000, 2);
    std::vector<SplitCase> cases = {
        {"unknown then L62C", "-r", f.substr(0, 10) + l62c("abc"), {f.substr(0, 10), l62c("abc")}, unknown("part.001")},
        {"unknown then GBIX", "-R", f.substr(0, 5) + gbix("b"), {f.substr(0, 5), gbix("b")}, unknown("part.001")},
        // Headers at byte 1, 2 or 3 of an unrecognised part are not seen ...
        {"header at byte 1", "-r", "x" + l62c("ab"), {"x" + l62c("ab")}, unknown("part.001")},
        {"header at byte 3", "-r", "xyz" + gbix(""), {"xyz" + gbix("")}, unknown("part.001")},
        // ... one at byte 4 makes the part four bytes long.
        {"header at byte 4", "-r", "wxyz" + l62c("ab"), {"wxyz", l62c("ab")}, unknown("part.001")},
        // The body of a known resource is never searched.
        {"L62C inside L62C", "-r", l62c("pp" + l62c("in")), {l62c("pp" + l62c("in"))}, ""},
        {"L62C inside GBIX", "-r", gbix(l62c("in") + "x"), {gbix(l62c("in") + "x")}, ""},
        // A header's first letters at the very end are kept, nothing found.
        {"ends with L6", "-r", "abcdeL6", {"abcdeL6"}, unknown("part.001")},
        {"ends with GBI", "-r", "abcdeGBI", {"abcdeGBI"}, unknown("part.001")},
        // unknown, L62C, unknown, GBIX: two TIPO SCONOSCIUTO lines.
        {"alternating", "-r", "u1u1u" + l62c("1") + "v2v2" + gbix("2"),
         {"u1u1u", l62c("1"), "v2v2", gbix("2")}, unknown("part.001") + unknown("part.003")},
        // Two headers in a row after unknown data: the first one found wins.
        {"back to back", "-r", "abcdef" + gbix("") + l62c(""), {"abcdef", gbix(""), l62c("")}, unknown("part.001")},
    };
    // A header that begins 1, 2 or 3 bytes before the end of the first
    // 32768-byte chunk (the chunk covers bytes 4 to 32771 of the part), or
    // exactly at the start of the second chunk.
    for (size_t at : {32771u, 32770u, 32769u, 32772u, 32768u}) {
        std::string head = f.substr(0, at);
        cases.push_back({"header near a chunk end", "-r", head + l62c("tail"), {head, l62c("tail")}, unknown("part.001")});
    }
    for (const SplitCase& c : cases) split(c);
}

TEST_F(FendolaCli, SearchMissesNothingInALongUnknownRun) {
    // 100000 bytes of filler then "GBIX": found in the fourth chunk.
    const std::string f = filler(100000, 3);
    split({"long run", "-r", f + gbix("end"), {f, gbix("end")}, unknown("part.001")});
}

TEST_F(FendolaCli, ThousandthPartIsNamedPart1000) {
    std::string in;
    for (int i = 0; i < 1000; i++) in += l62c("");
    in += "tail";  // part 1001, unrecognised
    put("in.bin", in);
    vt::RunResult r = run({"-e", "in.bin"});
    EXPECT_EQ(r.out, unknown("part.1001") + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files().size(), 1002u);
    EXPECT_EQ(get("part.999"), l62c(""));
    EXPECT_EQ(get("part.1000"), l62c(""));
    EXPECT_EQ(get("part.1001"), "tail");
}

// ---- failures ---------------------------------------------------------------------

TEST_F(FendolaCli, ResourcesLongerThanTheInputEndInAReadError) {
    const std::string f = filler(32800, 4);
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> parts;  // what stays on disk
        std::string before;              // lines before the failure
    };
    const std::vector<Case> cases = {
        // Header bytes missing: the part exists, empty.
        {"L62C cut in its header", "L62C\x01\x00", {""}, ""},
        {"GBIX cut in its header", gbix("").substr(0, 23), {""}, ""},
        // Declared 40000, present 32778: the first whole chunk stays.
        {"L62C cut in its body", l62c(f.substr(0, 32778), 40000), {l62c(f.substr(0, 32768), 40000)}, ""},
        // Declared 5, present 4: no whole chunk.
        {"GBIX one byte short", l62c("ok") + gbix("abcd", 5), {l62c("ok"), gbix("", 5)}, ""},
    };
    for (const Case& c : cases) expect_parts(c.what, "-r", c.input, c.before + kReadErr, 2, c.parts);
}

TEST_F(FendolaCli, PartWriteFailureIsReportedWithTheReadMessage) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    struct Case {
        std::string input, before;
    };
    const std::vector<Case> cases = {
        {gbix("body"), ""},
        {"unknown data", unknown("part.001")},
        {l62c(filler(40000, 5)), ""},
    };
    for (const Case& c : cases) {
        start_over();
        put("in.bin", c.input);
        ASSERT_EQ(symlink("/dev/full", dir.path("part.001").c_str()), 0);
        vt::RunResult r = run({"-r", "in.bin"});
        EXPECT_EQ(r.out, c.before + "Impossibile leggere il file part.001 dall'archivio" + kFailed);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(files(), (Names{"in.bin", "part.001"}));  // nothing is deleted
    }
}

TEST_F(FendolaCli, UnrecognisedPartThatCannotBeCreatedIsNotAnnounced) {
    put("in.bin", l62c("a") + "junk");
    ASSERT_EQ(system(("mkdir " + dir.path("part.002")).c_str()), 0);
    vt::RunResult r = run({"-r", "in.bin"});
    // The part is created before its type is announced: no TIPO line.
    EXPECT_EQ(r.out, "Impossibile creare il file part.002" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"in.bin", "part.001", "part.002"}));
}

TEST_F(FendolaCli, WildcardArgumentsAreCountedAfterExpansion) {
    put("a.bin", l62c("a"));
    vt::RunResult r = run({"-e", "*.bin"});  // one match: the input
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(get("part.001"), l62c("a"));
    // Three matches make four arguments: the usage text.
    put("b.bin", "");
    put("c.bin", "");
    r = run({"-e", "?.bin"});
    EXPECT_EQ(r.out.compare(0, kUsageHead.size(), kUsageHead), 0) << r.out;
    EXPECT_EQ(r.status, 1);
}

// ---- a run never destroys a file the user had ---------------------------------

TEST_F(FendolaCli, PartNamedLikeTheInputIsRefusedBeforeItIsWritten) {
    const std::string two = l62c("first") + "junk data";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;   // where the input lies
        std::string out;     // the whole standard output
        Names parts;         // part files written before the refusal
    } cases[] = {
        // the natural second pass after a first split
        {"part.001", {"-r", "part.001"}, "part.001", "La parte part.001 coincide con l'origine part.001" + kFailed, {}},
        {"a ./ prefix", {"-e", "./part.001"}, "part.001", "La parte part.001 coincide con l'origine ./part.001" + kFailed, {}},
        {"the second part", {"-e", "part.002"}, "part.002",
         "La parte part.002 coincide con l'origine part.002" + kFailed, {"part.001"}},
        {"through the destination", {"-r", "out/part.001", "out"}, "out/part.001",
         "La parte part.001 coincide con l'origine out/part.001" + kFailed, {}},
    };
    for (const Case& c : cases) {
        start_over();
        ASSERT_EQ(::mkdir(dir.path("out").c_str(), 0755), 0);
        put(c.input, two);
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(get(c.input), two) << c.what;
        for (const std::string& p : c.parts) EXPECT_EQ(get(p), l62c("first")) << c.what;
    }
}


// Each broken input of tests/broken/ split both ways into out/: the exact
// output and status, and the size of every part it leaves.
TEST_F(FendolaCli, BrokenInputs) {
    struct Case {
        const char* file;
        int status;
        std::string out;
        std::vector<size_t> parts;  // sizes of part.001, part.002, ...
    } cases[] = {
        {"gbix_header_cut.bin", 2, kReadErr, {0}},
        {"gbix_lying_length.bin", 2, kReadErr, {10, 24}},
        {"l62c_header_cut.bin", 2, kReadErr, {0}},
        {"l62c_longer_than_input.bin", 2, kReadErr, {8}},
        {"negative_length.bin", 0, kDone, {8}},  // the three bytes after it are dropped
        {"wrong_magic.bin", 0, unknown("part.001") + kDone, {10}},
    };
    Names listed;
    for (const Case& c : cases) {
        listed.push_back(c.file);
        const std::string bytes = vt::broken_bytes(c.file);
        for (const char* option : {"-e", "-r"}) {
            start_over();
            put(c.file, bytes);
            vt::RunResult r = run({option, c.file, "out"});
            expect(r, c.out, c.status, std::string(c.file) + " " + option);
            Names parts;
            for (size_t k = 0; k < c.parts.size(); k++) {
                char name[32];
                snprintf(name, sizeof name, "part.%.3d", (int)k + 1);
                parts.push_back(name);
                EXPECT_EQ(get("out/" + parts.back()).size(), c.parts[k]) << c.file << " " << name;
            }
            EXPECT_EQ(files(), vt::listing_with_out(c.file, parts)) << c.file << " " << option;
            EXPECT_EQ(get(c.file), bytes) << c.file;
        }
    }
    EXPECT_EQ(listed, vt::broken_names());  // every broken file has its row
}
}  // namespace
