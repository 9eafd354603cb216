// Arcolet as a user sees it: every command line, message, exit status and
// file left behind, with archives built byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "afs_bytes.h"
#include "broken_files.h"
#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

// The usage text up to its credits block, and whole.
const std::string kUsageHead =
    "AFS Vestria 2 archive extractor/creator 0.4beta by Quon - USO:\n"
    "Arcolet -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "Arcolet -ef archivio [destinazione]  (estrae e aggiunge il formato del file)\n"
    "Arcolet -c archivio file1 file2 file3 ...   (ricrea un archivio)\n"
    "\n";
const std::string kUsage = kUsageHead + "Traduzione italiana: strumenti del gruppo di traduzione\n";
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

struct ArcoletCli : vt::CliFixture {
    ArcoletCli() : CliFixture("Arcolet") {}
};

TEST_F(ArcoletCli, BadCommandLinesPrintTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"-e"},
        {"-x", "a.afs"},
        {"-e", "a.afs", "dest", "extra"},   // too many for extraction
        {"-ef", "a.afs", "dest", "extra"},
        {"-c", "new.afs"},                  // no file to pack
        {"e", "a.afs"},
    };
    for (const auto& args : lines) {
        start_over();
        put("a.afs", afs_test::packed({"m"}));
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage) << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(files(), Names{"a.afs"});  // nothing extracted, nothing created
    }
}

TEST_F(ArcoletCli, ExtractsWithProgressLinesInAnyCaseOfTheOption) {
    const std::string l62c = "L62C" + afs_test::pattern(34812, 1);  // 34816 bytes
    struct Case {
        const char* option;
        Names files;
        std::string out;
    } cases[] = {
        {"-e", {"01", "02", "arc.afs"}, "01 -   34816 byte\n02 -       2 byte\n"},
        {"-E", {"01", "02", "arc.afs"}, "01 -   34816 byte\n02 -       2 byte\n"},
        {"-ef", {"01.l62c", "02.unkn", "arc.afs"}, "01.l62c -   34816 byte\n02.unkn -       2 byte\n"},
        {"-EF", {"01.l62c", "02.unkn", "arc.afs"}, "01.l62c -   34816 byte\n02.unkn -       2 byte\n"},
        {"-eF", {"01.l62c", "02.unkn", "arc.afs"}, "01.l62c -   34816 byte\n02.unkn -       2 byte\n"},
    };
    for (const Case& c : cases) {
        start_over();
        put("arc.afs", afs_test::packed({l62c, "zz"}));
        vt::RunResult r = run({c.option, "arc.afs"});
        EXPECT_EQ(r.out, c.out + kDone) << c.option;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), c.files);
        EXPECT_EQ(get(c.files[0]), l62c);
    }
}

TEST_F(ArcoletCli, DestinationNewOrExisting) {
    put("arc.afs", afs_test::packed({"PVMHxx"}));
    vt::RunResult r = run({"-ef", "arc.afs", "out"});
    EXPECT_EQ(r.out, "01.pvmh -       6 byte\n" + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (Names{"arc.afs", "out", "out/01.pvmh"}));

    put("out/keep", "k");  // an existing destination is used as it is
    r = run({"-e", "arc.afs", "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(files(), (Names{"arc.afs", "out", "out/01", "out/01.pvmh", "out/keep"}));
    EXPECT_EQ(get("out/01"), "PVMHxx");
}

TEST_F(ArcoletCli, DestinationThatIsAPlainFile) {
    put("arc.afs", afs_test::packed({"m"}));
    put("dest", "a file");
    vt::RunResult r = run({"-e", "arc.afs", "dest"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"arc.afs", "dest"}));
    EXPECT_EQ(get("dest"), "a file");
}

TEST_F(ArcoletCli, CurrentDirectoryTooLongToKeep) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs a working directory past the Windows path limit";
    const std::string deep = deep_dir();
    put(deep + "/arc.afs", afs_test::packed({"m"}));
    vt::RunResult r = run({"-e", "arc.afs", "dest"}, dir.path(deep));
    EXPECT_EQ(r.out, "Impossibile ottenere la directory corrente" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists(deep + "/dest"));  // nothing made
}

TEST_F(ArcoletCli, ArchiveIsOpenedFromTheStartingDirectory) {
    put("arc.afs", afs_test::packed({"m"}));
    vt::RunResult r = run({"-e", "missing.afs", "dest"});
    EXPECT_EQ(r.out, "Impossibile aprire il file missing.afs" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), Names{"arc.afs"});  // not even the destination is made
}

TEST_F(ArcoletCli, ExtractionFailureRows) {
    struct Case {
        const char* what;
        std::string archive;
        std::string out;
        Names files;
    } cases[] = {
        {"not an archive", "AFS!....", "Il file non \x8A un archivio AFS di Vestria 2" + kFailed, {}},
        {"three bytes", "AFS", "Errore di lettura nell'archivio" + kFailed, {}},
        {"member cut short", afs_test::header({{24, 2}, {26, 9}}, 2) + "okabc",
         "01 -       2 byte\n02 -       9 byte\nImpossibile leggere il file 02 dall'archivio" + kFailed, {"01"}},
    };
    for (const Case& c : cases) {
        start_over();
        put("arc.afs", c.archive);
        vt::RunResult r = run({"-e", "arc.afs", "dest"});
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        Names want = {"arc.afs", "dest"};
        for (const std::string& f : c.files) want.push_back("dest/" + f);
        EXPECT_EQ(files(), want) << c.what;
    }
}

TEST_F(ArcoletCli, MemberThatCannotBeCreated) {
    put("arc.afs", afs_test::packed({"a", "b"}));
    ASSERT_EQ(system(("mkdir " + dir.path("02")).c_str()), 0);
    vt::RunResult r = run({"-e", "arc.afs"});
    EXPECT_EQ(r.out, "01 -       1 byte\nImpossibile creare il file 02" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"01", "02", "arc.afs"}));
}

TEST_F(ArcoletCli, MemberThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("arc.afs", afs_test::packed({"a", "bbbb"}));
    // the name of member 2 leads to /dev/full: the device is written
    // directly, and the link that was there stays
    ASSERT_EQ(symlink("/dev/full", dir.path("02").c_str()), 0);
    vt::RunResult r = run({"-e", "arc.afs"});
    EXPECT_EQ(r.out, "01 -       1 byte\n02 -       4 byte\nImpossibile scrivere il file 02" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"01", "02", "arc.afs"}));
    EXPECT_TRUE(vt::file_exists("/dev/full"));
}

TEST_F(ArcoletCli, CreatesAndExtractsBack) {
    const std::vector<std::string> contents = {"Z", "", afs_test::pattern(2048, 1), afs_test::pattern(40000, 2)};
    std::vector<std::string> args = {"-C", "new.afs"};
    for (size_t i = 0; i < contents.size(); i++) {
        args.push_back("m" + std::to_string(i));
        put(args.back(), contents[i]);
    }
    vt::RunResult r = run(args);
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    std::string arc = get("new.afs");
    EXPECT_EQ(arc.size(), 2048u + 2048 + 2048 + 40960);

    r = run({"-e", "new.afs", "x"});
    EXPECT_EQ(r.out, "01 -       1 byte\n02 -       0 byte\n03 -    2048 byte\n04 -   40000 byte\n" + kDone);
    for (size_t i = 0; i < contents.size(); i++)
        EXPECT_EQ(get("x/0" + std::to_string(i + 1)), contents[i]) << i;
}

TEST_F(ArcoletCli, WildcardArgumentsAreExpandedInNameOrder) {
    put("02", "second");
    put("01", "first");
    put("10", "not matched");
    vt::RunResult r = run({"-c", "out.afs", "0*"});  // no shell: the program expands it
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    std::string arc = get("out.afs");
    ASSERT_EQ(arc.size(), 6144u);
    EXPECT_EQ(vt::get_le32(arc, 4), 2u);
    EXPECT_EQ(arc.substr(2048, 5), "first");
    EXPECT_EQ(arc.substr(4096, 6), "second");
}

TEST_F(ArcoletCli, ExtractedMembersPastNinetyNinePackBackInTheirOrder) {
    std::vector<std::string> members;
    for (int i = 1; i <= 101; i++) members.push_back("member " + std::to_string(i));
    put("big.afs", afs_test::packed(members));
    ASSERT_EQ(run({"-e", "big.afs", "m"}).status, 0);
    vt::RunResult r = run({"-c", "again.afs", "m/*"});
    EXPECT_EQ(r.out, kDone);
    r = run({"-e", "again.afs", "back"});
    EXPECT_EQ(r.status, 0);
    for (int i : {1, 9, 10, 99, 100, 101}) {
        char name[16];
        snprintf(name, sizeof name, "back/%.2d", i);
        EXPECT_EQ(get(name), members[i - 1]) << name;
    }
}

TEST_F(ArcoletCli, SecondOfThreeInputsMissingLeavesTheEarlierArchive) {
    put("a", "first");
    put("c", "third");
    put("old.afs", "an archive from an earlier run");
    vt::RunResult r = run({"-c", "old.afs", "a", "b", "c"});
    EXPECT_EQ(r.out, "Impossibile leggere il file b" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"a", "c", "old.afs"}));
    EXPECT_EQ(get("old.afs"), "an archive from an earlier run");

    r = run({"-c", "new.afs", "a", "b", "c"});  // a new name stays absent
    EXPECT_EQ(r.out, "Impossibile leggere il file b" + kFailed);
    EXPECT_EQ(files(), (Names{"a", "c", "old.afs"}));
}

TEST_F(ArcoletCli, ArchiveAmongItsOwnInputsIsRefused) {
    const std::string before = afs_test::packed({"old"});
    put("01", std::string(9000, 'a'));
    put("a.afs", before);
    // a second "-c a.afs *": the archive is one of the expanded names
    vt::RunResult r = run({"-c", "a.afs", "*"});
    EXPECT_EQ(r.out, "Impossibile inserire l'archivio a.afs in se stesso" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(get("a.afs"), before);  // left as it was

    r = run({"-c", "./a.afs", "01", "a.afs"});  // the same file under another name
    EXPECT_EQ(r.out, "Impossibile inserire l'archivio a.afs in se stesso" + kFailed);
    EXPECT_EQ(files(), (Names{"01", "a.afs"}));
}

TEST_F(ArcoletCli, ArchiveThatCannotBeCreated) {
    put("a", "first");
    vt::RunResult r = run({"-c", "nodir/new.afs", "a"});
    EXPECT_EQ(r.out, "Impossibile creare il file nodir/new.afs" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), Names{"a"});
}

TEST_F(ArcoletCli, ArchiveThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("a", "Z");
    vt::RunResult r = run({"-c", "/dev/full", "a"});
    EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(vt::file_exists("/dev/full"));  // a device is not removed
    EXPECT_EQ(files(), Names{"a"});
}

TEST_F(ArcoletCli, MoreThan255FilesAreRefusedBeforeAnythingIsWritten) {
    std::vector<std::string> args = {"-c", "new.afs"};
    for (int i = 0; i < 256; i++) {
        args.push_back("f" + std::to_string(i));
        put(args.back(), "x");
    }
    vt::RunResult r = run(args);
    EXPECT_EQ(r.out, "Troppi file per un archivio AFS: 256, al massimo 255" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(exists("new.afs"));

    args.pop_back();  // 255 fit
    r = run(args);
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(get("new.afs").size(), 2048u + 255 * 2048);
}

// ---- command line ----------------------------------------------------------

TEST_F(ArcoletCli, EveryBadCommandLineGivesTheSameUsageAndStatus1) {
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

TEST_F(ArcoletCli, SuffixFlagNamesEachMemberByItsFirstFourBytes) {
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

TEST_F(ArcoletCli, ShortMemberTakesItsSuffixFromTheBytesAfterIt) {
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

TEST_F(ArcoletCli, MemberBeyondTheEndIsUnknownAndItsCopyFails) {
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

TEST_F(ArcoletCli, MembersAroundTheCopyBufferSizeAreExact) {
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

TEST_F(ArcoletCli, HeaderAndTableFailures) {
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

TEST_F(ArcoletCli, CountZeroExtractsNothing) {
    put("x.afs", afs_header(0, {}) + "junk after");
    for (const char* opt : {"-e", "-ef"}) {
        vt::RunResult r = run({opt, "x.afs"});
        EXPECT_EQ(r.out, kDone);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), Names{"x.afs"});
    }
}

TEST_F(ArcoletCli, MemberHundredIsNamedWithThreeDigits) {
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

TEST_F(ArcoletCli, WildcardMatchingTwoArchivesMakesTheSecondTheDestination) {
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

TEST_F(ArcoletCli, OneByteInputGivesA4096ByteArchive) {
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

TEST_F(ArcoletCli, FullBlockAndEmptyInputsTakeNoFill) {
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

TEST_F(ArcoletCli, InputThatIsADirectoryCannotBeRead) {
    put("a", "first");
    ASSERT_EQ(system(("mkdir " + dir.path("sub")).c_str()), 0);
    vt::RunResult r = run({"-c", "new.afs", "a", "sub"});
    EXPECT_EQ(r.out, "Impossibile leggere il file sub" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"a", "sub"}));
}

// ---- a run never destroys a file the user had ---------------------------------

TEST_F(ArcoletCli, MemberNamedLikeTheArchiveIsRefusedBeforeItIsWritten) {
    // A nested archive: member 5 of outer.afs is an archive of five members,
    // extracted as 05 and then taken apart where it lies.
    const std::string inner = afs_test::packed({"a", "b", "c", "d", "e"});
    put("outer.afs", afs_test::packed({"1", "2", "3", "4", inner}));
    vt::RunResult r = run({"-e", "outer.afs"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(get("05"), inner);
    r = run({"-e", "05"});
    EXPECT_EQ(r.out, progress("01", "       1") + progress("02", "       1") + progress("03", "       1") +
                         progress("04", "       1") + "Il membro 05 coincide con l'archivio 05" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(get("05"), inner);
    EXPECT_EQ(get("04"), "d");

    // The same file however it is named: "./", a destination, a link.
    const std::string one = afs_test::packed({"x"});
    const std::string typed = afs_test::packed({inner});  // member 1 is an AFS archive: 01.afs
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string archive;  // the file the archive is read from
        std::string message;
    } cases[] = {
        {"the name of member 1", {"-e", "01"}, "01", "Il membro 01 coincide con l'archivio 01"},
        {"a ./ prefix", {"-e", "./01"}, "01", "Il membro 01 coincide con l'archivio ./01"},
        {"through the destination", {"-e", "out/01", "out"}, "out/01", "Il membro 01 coincide con l'archivio out/01"},
        {"through the current directory", {"-e", "01", "."}, "01", "Il membro 01 coincide con l'archivio 01"},
        {"a link into the destination", {"-e", "link", "out"}, "out/01", "Il membro 01 coincide con l'archivio link"},
        {"the type suffix", {"-ef", "01.afs"}, "01.afs", "Il membro 01.afs coincide con l'archivio 01.afs"},
    };
    for (const Case& c : cases) {
        start_over();
        ASSERT_EQ(::mkdir(dir.path("out").c_str(), 0755), 0);
        const std::string bytes = c.archive == "01.afs" ? typed : one;
        put(c.archive, bytes);
        if (c.args[1] == "link") {
            ASSERT_EQ(symlink("out/01", dir.path("link").c_str()), 0);
        }
        r = run(c.args);
        EXPECT_EQ(r.out, c.message + kFailed) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(get(c.archive), bytes) << c.what;
    }
}

TEST_F(ArcoletCli, FailedMemberLeavesTheFileThatWasThere) {
    put("02", "the user's own 02");
    put("arc.afs", afs_test::header({{24, 1}, {25, 70000}}, 2) + "a" + afs_test::pattern(40000, 1));
    vt::RunResult r = run({"-e", "arc.afs"});
    EXPECT_EQ(r.out, progress("01", "       1") + progress("02", "   70000") +
                         "Impossibile leggere il file 02 dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"01", "02", "arc.afs"}));
    EXPECT_EQ(get("02"), "the user's own 02");
}

TEST_F(ArcoletCli, ArchiveAmongItsInputsIsRefusedBeforeItExists) {
    put("big", std::string(5000, 'b'));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-c", "new.afs", "big", "new.afs"},
                                                 std::vector<std::string>{"-c", "./new.afs", "big", "new.afs"},
                                                 std::vector<std::string>{"-c", "new.afs", "./new.afs"}}) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, "Impossibile inserire l'archivio " + args.back() + " in se stesso" + kFailed);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(files(), Names{"big"});  // nothing written, not even for a moment
    }
}

TEST_F(ArcoletCli, FailedCreationLeavesTheFileItWasToReplace) {
    // Swapped arguments: the archive named first is a member of the user's,
    // the last name does not exist yet.
    ASSERT_EQ(::mkdir(dir.path("members").c_str(), 0755), 0);
    put("members/01.l62c", "L62C the user's compressed translation");
    put("members/02.gbix.pvr", "GBIX");
    vt::RunResult r = run({"-c", "members/01.l62c", "members/02.gbix.pvr", "new.afs"});
    EXPECT_EQ(r.out, "Impossibile leggere il file new.afs" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(files(), (Names{"members", "members/01.l62c", "members/02.gbix.pvr"}));
    EXPECT_EQ(get("members/01.l62c"), "L62C the user's compressed translation");
}


// Each broken archive of tests/broken/ with the exact output and status of
// extracting it into out/, and the members it leaves there.
TEST_F(ArcoletCli, BrokenArchives) {
    const std::string read_error = "Errore di lettura nell'archivio" + kFailed;
    struct Case {
        const char* file;
        std::string out;
        Names left;  // in out/
    } cases[] = {
        {"huge_count.afs", read_error, {}},
        {"lying_count.afs", progress("01", "       4") + read_error, {"01"}},
        {"offset_past_end.afs", progress("01", "       5") + "Impossibile leggere il file 01 dall'archivio" + kFailed, {}},
        {"size_past_end.afs",
         progress("01", "       2") + progress("02", "     100") + "Impossibile leggere il file 02 dall'archivio" + kFailed,
         {"01"}},
        {"truncated_count.afs", read_error, {}},
        {"truncated_magic.afs", read_error, {}},
        {"wrong_magic.afs", "Il file non \x8A un archivio AFS di Vestria 2" + kFailed, {}},
    };
    Names listed;
    for (const Case& c : cases) {
        listed.push_back(c.file);
        start_over();
        const std::string bytes = vt::broken_bytes(c.file);
        put(c.file, bytes);
        vt::RunResult r = run({"-e", c.file, "out"});
        expect(r, c.out, 2, c.file);
        EXPECT_EQ(files(), vt::listing_with_out(c.file, c.left)) << c.file;
        EXPECT_EQ(get(c.file), bytes) << c.file;
    }
    EXPECT_EQ(listed, vt::broken_names());  // every broken file has its row
}
}  // namespace
