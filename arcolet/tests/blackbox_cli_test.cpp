// Arcolet as a user sees it: every command line, message, exit status and
// file left behind, with archives built byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

const std::string kUsageHead =
    "AFS Vestria 2 archive extractor/creator 0.4beta by Quon - USO:\n"
    "Arcolet -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "Arcolet -ef archivio [destinazione]  (estrae e aggiunge il formato del file)\n"
    "Arcolet -c archivio file1 file2 file3 ...   (ricrea un archivio)\n"
    "\n";
const std::string kDone = "AFS Vestria 2 archive extractor/creator 0.4beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

std::string progress(const std::string& name, const char* size8) {
    return name + " -" + size8 + " byte\n";
}

// "AFS\0" (41 46 53 00), the count, then (offset, size) pairs, all LE32.
std::string afs_header(uint32_t count, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    std::string s = vt::bytes({0x41, 0x46, 0x53, 0x00, 0, 0, 0, 0});
    vt::put_le32(s, 4, count);
    for (const auto& e : entries) {
        s += std::string(8, '\0');
        vt::put_le32(s, s.size() - 8, e.first);
        vt::put_le32(s, s.size() - 4, e.second);
    }
    return s;
}

std::string filler(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)((i * 13 + seed + i / 253) & 0xFF);
    return s;
}

// ---- command line ----------------------------------------------------------

struct ArcoletBlackboxCli : vt::CliFixture {
    ArcoletBlackboxCli() : CliFixture("Arcolet") {}
};

TEST_F(ArcoletBlackboxCli, EveryBadCommandLineGivesTheSameUsageAndStatus1) {
    const std::vector<std::vector<std::string>> lines = {
        {"-c"},                              // one argument
        {"-C", "new.afs"},                   // -c with only the archive
        {"-EF", "a.afs", "d", "x"},          // -ef with three further arguments
        {"-e", "a.afs", "d", "x", "y"},
        {"-cf", "new.afs", "a.afs"},         // no such option
        {"/e", "a.afs"},
        {"-e ", "a.afs"},
    };
    const std::string usage = run({}).out;
    ASSERT_EQ(usage.compare(0, kUsageHead.size(), kUsageHead), 0) << usage;
    ASSERT_GT(usage.size(), kUsageHead.size());  // a credits block follows
    EXPECT_EQ(usage.back(), '\n');
    for (const auto& args : lines) {
        start_over();
        put("a.afs", afs_header(0, {}));
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, usage) << args[0] << " " << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), Names{"a.afs"});
    }
}

// ---- extraction --------------------------------------------------------------

TEST_F(ArcoletBlackboxCli, SuffixFlagNamesEachMemberByItsFirstFourBytes) {
    struct Case {
        std::string first4;
        std::string suffix;
    };
    const std::vector<Case> cases = {
        {vt::bytes({0x41, 0x46, 0x53, 0x00}), "afs"},
        {"L62C", "l62c"},
        {"PVMH", "pvmh"},
        {"GBIX", "gbix.pvr"},
        {"PVRT", "pvrt.pvr"},
        {"GIXL", "gixl"},
        {"DSTH", "dsth"},
        {"l62c", "unkn"},                             // case counts
        {vt::bytes({0x41, 0x46, 0x53, 0x20}), "unkn"},  // "AFS " is not AFS
        {"GBI?", "unkn"},
    };
    for (const Case& c : cases) {
        start_over();
        std::string member = c.first4 + "rest";
        std::string a = afs_header(1, {{16, (uint32_t)member.size()}}) + member;
        put("x.afs", a);
        vt::RunResult r = run({"-eF", "x.afs"});
        const std::string name = "01." + c.suffix;
        EXPECT_EQ(r.out, progress(name, "       8") + kDone) << c.suffix;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), (Names{name, "x.afs"}));
        EXPECT_EQ(get(name), member);
    }
}

TEST_F(ArcoletBlackboxCli, ShortMemberTakesItsSuffixFromTheBytesAfterIt) {
    // Member 1 is "GB" (2 bytes) followed by "IX" of member 2; member 2
    // "IXPVRT" is 6 bytes; member 3 lies at the archive's end (size 0);
    // member 4 lies beyond the end with size 0.
    std::string a = afs_header(4, {{40, 2}, {42, 6}, {48, 0}, {500, 0}});  // 40 bytes
    a += "GBIXPVRT";                                                      // 40..47
    put("x.afs", a);
    vt::RunResult r = run({"-ef", "x.afs"});
    EXPECT_EQ(r.out, progress("01.gbix.pvr", "       2") + progress("02.unkn", "       6") +
                         progress("03.unkn", "       0") + progress("04.unkn", "       0") + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (Names{"01.gbix.pvr", "02.unkn", "03.unkn", "04.unkn", "x.afs"}));
    EXPECT_EQ(get("01.gbix.pvr"), "GB");
    EXPECT_EQ(get("02.unkn"), "IXPVRT");
}

TEST_F(ArcoletBlackboxCli, MemberBeyondTheEndIsUnknownAndItsCopyFails) {
    // Member 1 is fine ("DSTH"), member 2 starts at 1000, past the end.
    std::string a = afs_header(2, {{24, 4}, {1000, 1}}) + "DSTH";
    put("x.afs", a);
    vt::RunResult r = run({"-ef", "x.afs"});
    EXPECT_EQ(r.out, progress("01.dsth", "       4") + progress("02.unkn", "       1") +
                         "Impossibile leggere il file 02.unkn dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    // The member being written is deleted, the earlier one stays.
    EXPECT_EQ(files(), (Names{"01.dsth", "x.afs"}));
}

TEST_F(ArcoletBlackboxCli, MembersAroundTheCopyBufferSizeAreExact) {
    const std::string m1 = filler(32767, 3), m2 = filler(32768, 4), m3 = filler(32769, 5), m4 = filler(65537, 6);
    const uint32_t base = 40;
    std::string a = afs_header(4, {{base, 32767},
                                  {base + 32767, 32768},
                                  {base + 32767 + 32768, 32769},
                                  {base + 32767 + 32768 + 32769, 65537}});
    a += m1 + m2 + m3 + m4;
    put("x.afs", a);
    vt::RunResult r = run({"-e", "x.afs"});
    EXPECT_EQ(r.out, progress("01", "   32767") + progress("02", "   32768") + progress("03", "   32769") +
                         progress("04", "   65537") + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("01"), m1);
    EXPECT_EQ(get("02"), m2);
    EXPECT_EQ(get("03"), m3);
    EXPECT_EQ(get("04"), m4);
}

TEST_F(ArcoletBlackboxCli, HeaderAndTableFailures) {
    struct Case {
        const char* what;
        std::string archive;
        std::string out;
        Names files;
    };
    const std::string notAfs = std::string("Il file non \x8A un archivio AFS di Vestria 2") + kFailed;
    const std::string readErr = "Errore di lettura nell'archivio" + kFailed;
    const std::vector<Case> cases = {
        {"empty", "", readErr, {}},
        {"three bytes AFS", "AFS", readErr, {}},
        {"AFS then 01", vt::bytes({0x41, 0x46, 0x53, 0x01, 1, 0, 0, 0}), notAfs, {}},
        {"lower-case afs", vt::bytes({0x61, 0x66, 0x73, 0x00, 0, 0, 0, 0}), notAfs, {}},
        {"no count", vt::bytes({0x41, 0x46, 0x53, 0x00, 1, 0}), readErr, {}},
        // Count 1 but the entry stops after its offset.
        {"half an entry", afs_header(1, {}) + vt::bytes({8, 0, 0, 0}), readErr, {}},
        // Count 2, one entry: member 01 is extracted before the table ends.
        {"table cut short", afs_header(2, {{16, 0}}), progress("01", "       0") + readErr, {"01"}},
        // A count of 2^31 is taken as unsigned: the second entry is missing.
        {"huge count", afs_header(0x80000000u, {{16, 0}}), progress("01", "       0") + readErr, {"01"}},
        // 32778 of 32800 bytes there: the first chunk copies, the second is
        // short and the member is deleted.
        {"second chunk short", afs_header(1, {{16, 32800}}) + filler(32778, 2),
         progress("01", "   32800") + "Impossibile leggere il file 01 dall'archivio" + kFailed, {}},
    };
    for (const Case& c : cases) {
        start_over();
        put("x.afs", c.archive);
        vt::RunResult r = run({"-e", "x.afs"});
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        Names want = c.files;
        want.push_back("x.afs");
        EXPECT_EQ(files(), want) << c.what;
    }
}

TEST_F(ArcoletBlackboxCli, CountZeroExtractsNothing) {
    put("x.afs", afs_header(0, {}) + "junk after");
    for (const char* opt : {"-e", "-ef"}) {
        vt::RunResult r = run({opt, "x.afs"});
        EXPECT_EQ(r.out, kDone);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), Names{"x.afs"});
    }
}

TEST_F(ArcoletBlackboxCli, MemberHundredIsNamedWithThreeDigits) {
    // 101 entries, all at offset 816 right after the table, where "PVMH"
    // stands: every member is classified by it, member 100 also holds it.
    std::vector<std::pair<uint32_t, uint32_t>> entries(101, {8 + 8 * 101, 0});
    entries[99].second = 4;
    put("x.afs", afs_header(101, entries) + "PVMH");
    vt::RunResult r = run({"-ef", "x.afs"});
    std::string want;
    for (int n = 1; n <= 101; n++) {
        char name[16];
        snprintf(name, sizeof name, "%.2d.pvmh", n);
        want += progress(name, n == 100 ? "       4" : "       0");
    }
    EXPECT_EQ(r.out, want + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files().size(), 102u);
    EXPECT_EQ(get("100.pvmh"), "PVMH");
    EXPECT_EQ(get("01.pvmh"), "");
    EXPECT_TRUE(exists("101.pvmh"));
    // Plain numbers: 09, 10, 99, 100.
    r = run({"-e", "x.afs"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(progress("09", "       0") + progress("10", "       0")), std::string::npos);
    EXPECT_NE(r.out.find(progress("99", "       0") + progress("100", "       4")), std::string::npos);
    EXPECT_EQ(get("100"), "PVMH");
}

TEST_F(ArcoletBlackboxCli, WildcardMatchingTwoArchivesMakesTheSecondTheDestination) {
    put("a.afs", afs_header(1, {{16, 1}}) + "a");
    put("b.afs", "not a directory");
    vt::RunResult r = run({"-e", "?.afs"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 2);
    // A third match makes four arguments: the usage text.
    put("c.afs", "");
    r = run({"-e", "*.afs"});
    EXPECT_EQ(r.out.compare(0, kUsageHead.size(), kUsageHead), 0) << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(), (Names{"a.afs", "b.afs", "c.afs"}));
}

// ---- creation ----------------------------------------------------------------

TEST_F(ArcoletBlackboxCli, OneByteInputGivesA4096ByteArchive) {
    put("m", "\x7F");
    vt::RunResult r = run({"-C", "new.afs", "m"});
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    // 41 46 53 00 | count 1 | entry (2048, 1) | zeros to 2048 | 7F | zeros to 4096
    std::string want = afs_header(1, {{2048, 1}});
    want.resize(2048, '\0');
    want += "\x7F";
    want.resize(4096, '\0');
    EXPECT_EQ(get("new.afs"), want);
}

TEST_F(ArcoletBlackboxCli, FullBlockAndEmptyInputsTakeNoFill) {
    const std::string a = filler(2048, 7), c = filler(2049, 8);
    put("a", a);
    put("b", "");
    put("c", c);
    put("new.afs", std::string(20000, 'o'));  // truncated
    vt::RunResult r = run({"-c", "new.afs", "a", "b", "c", "b"});
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    // a at 2048 (no fill), b at 4096 size 0, c at 4096 (2049 bytes, fill to
    // 8192), the second b at 8192 size 0: the archive ends at 8192.
    std::string want = afs_header(4, {{2048, 2048}, {4096, 0}, {4096, 2049}, {8192, 0}});
    want.resize(2048, '\0');
    want += a + c;
    want.resize(8192, '\0');
    EXPECT_EQ(get("new.afs"), want);
}

TEST_F(ArcoletBlackboxCli, InputThatIsADirectoryCannotBeRead) {
    put("a", "first");
    ASSERT_EQ(system(("mkdir " + dir.path("sub")).c_str()), 0);
    vt::RunResult r = run({"-c", "new.afs", "a", "sub"});
    EXPECT_EQ(r.out, "Impossibile leggere il file sub" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"a", "sub"}));
}

}  // namespace
