// Fendola as a user sees it: every command line, message, exit status and
// part file left behind, with inputs built byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

const std::string kUsageHead =
    "Vestria 2 file splitter 0.2beta by Quon - USO:\n"
    "Fendola -e origine [destinazione]   splitta un archivio (header based)\n"
    "Fendola -r origine [destinazione]   splitta un archivio (header + ricerca)\n"
    "\n";
const std::string kDone = "Vestria 2 file splitter 0.2beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
const std::string kReadErr = "Errore di lettura nell'archivio" + kFailed;

vt::RunResult fendola(const vt::ScratchDir& d, const std::vector<std::string>& args) {
    vt::RunResult r = vt::run_tool("Fendola", args, d.dir());
    EXPECT_EQ(r.err, "");
    return r;
}

std::string unknown(const std::string& part) { return part + " TIPO SCONOSCIUTO\n"; }

// "L62C" (4C 36 32 43), chunk_length LE32, then the body.
std::string l62c(const std::string& body, uint32_t declared) {
    std::string s = "L62C" + std::string(4, '\0');
    vt::put_le32(s, 4, declared);
    return s + body;
}
std::string l62c(const std::string& body) { return l62c(body, (uint32_t)body.size()); }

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

// ---- command line ----------------------------------------------------------

TEST(FendolaBlackboxCli, EveryBadCommandLineGivesTheSameUsageAndStatus1) {
    const std::vector<std::vector<std::string>> lines = {
        {"-R"}, {"-er", "in.bin"}, {"/e", "in.bin"}, {"-E", "in.bin", "d", "x", "y"},
    };
    vt::ScratchDir ref;
    const std::string usage = fendola(ref, {}).out;
    ASSERT_EQ(usage.compare(0, kUsageHead.size(), kUsageHead), 0) << usage;
    ASSERT_GT(usage.size(), kUsageHead.size());
    EXPECT_EQ(usage.back(), '\n');
    for (const auto& args : lines) {
        vt::ScratchDir d;
        vt::write_file(d.path("in.bin"), l62c("x"));
        vt::RunResult r = fendola(d, args);
        EXPECT_EQ(r.out, usage) << args[0] << " " << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(d.list(), Names{"in.bin"});
    }
}

// ---- splitting: a table of inputs and the parts they give -----------------------

struct SplitCase {
    const char* what;
    const char* option;
    std::string input;
    std::vector<std::string> parts;  // expected part.001, part.002, ...
    std::string out;                 // everything before the final line
};

void runSplit(const SplitCase& c) {
    vt::ScratchDir d;
    vt::write_file(d.path("in.bin"), c.input);
    vt::RunResult r = fendola(d, {c.option, "in.bin"});
    EXPECT_EQ(r.out, c.out + kDone) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    Names want;
    for (size_t k = 0; k < c.parts.size(); k++) {
        char name[32];
        snprintf(name, sizeof name, "part.%.3d", (int)k + 1);
        want.push_back(name);
        EXPECT_EQ(vt::read_file(d.path(name)), c.parts[k]) << c.what << " " << name;
    }
    want.insert(want.begin(), "in.bin");
    EXPECT_EQ(d.list(), want) << c.what;
}

TEST(FendolaBlackboxCli, HeaderBasedSplits) {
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
    for (const SplitCase& c : cases) runSplit(c);
}

TEST(FendolaBlackboxCli, HeaderSearchSplits) {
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
    for (const SplitCase& c : cases) runSplit(c);
}

TEST(FendolaBlackboxCli, SearchMissesNothingInALongUnknownRun) {
    // 100000 bytes of filler then "GBIX": found in the fourth chunk.
    const std::string f = filler(100000, 3);
    runSplit({"long run", "-r", f + gbix("end"), {f, gbix("end")}, unknown("part.001")});
}

TEST(FendolaBlackboxCli, ThousandthPartIsNamedPart1000) {
    vt::ScratchDir d;
    std::string in;
    for (int i = 0; i < 1000; i++) in += l62c("");
    in += "tail";  // part 1001, unrecognised
    vt::write_file(d.path("in.bin"), in);
    vt::RunResult r = fendola(d, {"-e", "in.bin"});
    EXPECT_EQ(r.out, unknown("part.1001") + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.list().size(), 1002u);
    EXPECT_EQ(vt::read_file(d.path("part.999")), l62c(""));
    EXPECT_EQ(vt::read_file(d.path("part.1000")), l62c(""));
    EXPECT_EQ(vt::read_file(d.path("part.1001")), "tail");
}

// ---- failures ---------------------------------------------------------------------

TEST(FendolaBlackboxCli, ResourcesLongerThanTheInputEndInAReadError) {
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
    for (const Case& c : cases) {
        vt::ScratchDir d;
        vt::write_file(d.path("in.bin"), c.input);
        vt::RunResult r = fendola(d, {"-r", "in.bin"});
        EXPECT_EQ(r.out, c.before + kReadErr) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        Names want;
        for (size_t k = 0; k < c.parts.size(); k++) {
            char name[32];
            snprintf(name, sizeof name, "part.%.3d", (int)k + 1);
            want.push_back(name);
            EXPECT_EQ(vt::read_file(d.path(name)), c.parts[k]) << c.what << " " << name;
        }
        want.insert(want.begin(), "in.bin");
        EXPECT_EQ(d.list(), want) << c.what;
    }
}

TEST(FendolaBlackboxCli, PartWriteFailureIsReportedWithTheReadMessage) {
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
        vt::ScratchDir d;
        vt::write_file(d.path("in.bin"), c.input);
        ASSERT_EQ(symlink("/dev/full", d.path("part.001").c_str()), 0);
        vt::RunResult r = fendola(d, {"-r", "in.bin"});
        EXPECT_EQ(r.out, c.before + "Impossibile leggere il file part.001 dall'archivio" + kFailed);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(d.list(), (Names{"in.bin", "part.001"}));  // nothing is deleted
    }
}

TEST(FendolaBlackboxCli, UnrecognisedPartThatCannotBeCreatedIsNotAnnounced) {
    vt::ScratchDir d;
    vt::write_file(d.path("in.bin"), l62c("a") + "junk");
    ASSERT_EQ(system(("mkdir " + d.path("part.002")).c_str()), 0);
    vt::RunResult r = fendola(d, {"-r", "in.bin"});
    // The part is created before its type is announced: no TIPO line.
    EXPECT_EQ(r.out, "Impossibile creare il file part.002" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"in.bin", "part.001", "part.002"}));
}

TEST(FendolaBlackboxCli, WildcardArgumentsAreCountedAfterExpansion) {
    vt::ScratchDir d;
    vt::write_file(d.path("a.bin"), l62c("a"));
    vt::RunResult r = fendola(d, {"-e", "*.bin"});  // one match: the input
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(vt::read_file(d.path("part.001")), l62c("a"));
    // Three matches make four arguments: the usage text.
    vt::write_file(d.path("b.bin"), "");
    vt::write_file(d.path("c.bin"), "");
    r = fendola(d, {"-e", "?.bin"});
    EXPECT_EQ(r.out.compare(0, kUsageHead.size(), kUsageHead), 0) << r.out;
    EXPECT_EQ(r.status, 1);
}

}  // namespace
