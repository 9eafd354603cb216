#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "afs_bytes.h"
#include "extract.h"
#include "files.h"
#include "platform.h"
#include "report_capture.h"
#include "result.h"

namespace {

using afs_test::Entry;
const MemberNames kPlain = MemberNames::kNumbers;
const MemberNames kTyped = MemberNames::kNumbersAndType;

struct Extraction {
    int result;
    std::string report;
    std::vector<std::string> files;  // what the run left, beside the archive
};

// Extracts archive bytes into a scratch directory.
Extraction extract(const vt::ScratchDir& d, const std::string& archive, MemberNames names) {
    vt::write_file(d.path("arc.afs"), archive);
    vt::ReportCollector report;
    FILE* f = fopen(d.path("arc.afs").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    Extraction e;
    e.result = VEST_estraiAFS(f, d.path("arc.afs").c_str(), d.dir().c_str(), names, report.report());
    fclose(f);
    e.report = report.text();
    for (const std::string& n : d.list())
        if (n != "arc.afs") e.files.push_back(n);
    return e;
}

using Names = std::vector<std::string>;

TEST(ExtractAfs, MembersComeOutByteForByteUnderTheirNumbers) {
    vt::ScratchDir d;
    const std::string big = afs_test::pattern(32769, 3);  // one byte more than the copy buffer
    const std::string exact = afs_test::pattern(32768, 5);
    Extraction e = extract(d, afs_test::packed({"L62Cabcd", "", big, exact}), kPlain);
    ASSERT_EQ(e.result, kExtractOk) << e.report;
    EXPECT_EQ(e.files, (Names{"01", "02", "03", "04"}));
    EXPECT_EQ(vt::read_file(d.path("01")), "L62Cabcd");
    EXPECT_EQ(vt::read_file(d.path("02")), "");
    EXPECT_EQ(vt::read_file(d.path("03")), big);
    EXPECT_EQ(vt::read_file(d.path("04")), exact);
    EXPECT_EQ(e.report,
              "01 -       8 byte\n"
              "02 -       0 byte\n"
              "03 -   32769 byte\n"
              "04 -   32768 byte\n");
}

TEST(ExtractAfs, SuffixFromTheFirstFourBytes) {
    struct Case {
        std::string member, name;
    } cases[] = {
        {vt::bytes({0x41, 0x46, 0x53, 0x00, 1}), "01.afs"},
        {"L62C....", "01.l62c"},
        {"PVMH", "01.pvmh"},
        {"GBIX....", "01.gbix.pvr"},
        {"PVRT....", "01.pvrt.pvr"},
        {"GIXL", "01.gixl"},
        {"DSTH", "01.dsth"},
        {"l62c", "01.unkn"},                           // case counts
        {vt::bytes({0x41, 0x46, 0x53, 0x01}), "01.unkn"},  // "AFS" then not NUL
        {"XYZW", "01.unkn"},
    };
    for (const Case& c : cases) {
        vt::ScratchDir d;
        Extraction e = extract(d, afs_test::packed({c.member}), kTyped);
        ASSERT_EQ(e.result, kExtractOk) << c.name;
        EXPECT_EQ(e.files, Names{c.name});
        EXPECT_EQ(vt::read_file(d.path(c.name)), c.member);
    }
}

TEST(ExtractAfs, ShortMemberTakesItsTypeFromTheBytesAfterIt) {
    vt::ScratchDir d;
    // member 1 is the two bytes "L6", member 2 the "2C.." that follows it:
    // the type of member 1 is read across into member 2.
    std::string arc = afs_test::packed({"L6", "2C..", "PV"});
    Extraction e = extract(d, arc, kTyped);
    ASSERT_EQ(e.result, kExtractOk);
    // member 3 "PV" is the last two bytes of the file: fewer than four readable
    EXPECT_EQ(e.files, (Names{"01.l62c", "02.unkn", "03.unkn"}));
    EXPECT_EQ(vt::read_file(d.path("01.l62c")), "L6");
    EXPECT_EQ(vt::read_file(d.path("02.unkn")), "2C..");
}

TEST(ExtractAfs, MemberBeyondTheEndOfTheArchive) {
    {
        vt::ScratchDir d;
        // size 0 at offset 1000 of a 16-byte file: an empty "unkn" member
        Extraction e = extract(d, afs_test::header({{1000, 0}}, 1), kTyped);
        EXPECT_EQ(e.result, kExtractOk);
        EXPECT_EQ(e.files, Names{"01.unkn"});
        EXPECT_EQ(e.report, "01.unkn -       0 byte\n");
    }
    {
        vt::ScratchDir d;
        Extraction e = extract(d, afs_test::header({{1000, 5}}, 1), kTyped);
        EXPECT_EQ(e.result, kExtractMemberReadError);
        EXPECT_EQ(e.files, Names{});
        EXPECT_EQ(e.report, "01.unkn -       5 byte\nImpossibile leggere il file 01.unkn dall'archivio");
    }
}

TEST(ExtractAfs, MembersMayOverlapAndComeInAnyOrder) {
    vt::ScratchDir d;
    std::string arc = afs_test::header({{36, 4}, {32, 6}, {32, 0}}, 3);
    arc += "abcdefgh";  // offsets 32..39, right after the table
    Extraction e = extract(d, arc, kPlain);
    ASSERT_EQ(e.result, kExtractOk);
    EXPECT_EQ(vt::read_file(d.path("01")), "efgh");
    EXPECT_EQ(vt::read_file(d.path("02")), "abcdef");
    EXPECT_EQ(vt::read_file(d.path("03")), "");
}

TEST(ExtractAfs, CountZeroExtractsNothing) {
    vt::ScratchDir d;
    Extraction e = extract(d, afs_test::header({}, 0) + "trailing bytes are ignored", kTyped);
    EXPECT_EQ(e.result, kExtractOk);
    EXPECT_EQ(e.files, Names{});
    EXPECT_EQ(e.report, "");
}

TEST(ExtractAfs, HundredthMemberKeepsAllItsDigits) {
    vt::ScratchDir d;
    std::vector<Entry> entries(100, Entry{8 + 8 * 100, 0});
    std::string arc = afs_test::header(entries, 100) + "GBIX";
    Extraction e = extract(d, arc, kTyped);
    ASSERT_EQ(e.result, kExtractOk);
    ASSERT_EQ(e.files.size(), 100u);
    for (const char* name : {"01.gbix.pvr", "09.gbix.pvr", "10.gbix.pvr", "99.gbix.pvr", "100.gbix.pvr"})
        EXPECT_TRUE(vt::file_exists(d.path(name))) << name;
    Extraction plain = extract(d, arc, kPlain);
    EXPECT_TRUE(vt::file_exists(d.path("100")));
    EXPECT_FALSE(vt::file_exists(d.path("00")));  // never cut to two digits
    EXPECT_EQ(plain.result, kExtractOk);
}

TEST(ExtractAfs, SizeFromTwoToTheThirtyOneShowsAsNegative) {
    vt::ScratchDir d;
    // size 0x80000000: the line prints the field as a signed number, then
    // the copy runs out of archive.
    Extraction e = extract(d, afs_test::header({{16, 0x80000000u}}, 1) + "data", kPlain);
    EXPECT_EQ(e.result, kExtractMemberReadError);
    EXPECT_EQ(e.report, "01 --2147483648 byte\nImpossibile leggere il file 01 dall'archivio");
    EXPECT_EQ(e.files, Names{});
}

TEST(ExtractAfs, BrokenHeadersAndTables) {
    struct Case {
        const char* what;
        std::string archive;
        int result;
    } cases[] = {
        {"AFS followed by 01", vt::bytes({0x41, 0x46, 0x53, 0x01, 0, 0, 0, 0}), kExtractNotAnArchive},
        {"lower-case afs", vt::bytes({0x61, 0x66, 0x73, 0x00, 0, 0, 0, 0}), kExtractNotAnArchive},
        {"three bytes", vt::bytes({0x41, 0x46, 0x53}), kExtractHeaderReadError},
        {"empty", "", kExtractHeaderReadError},
        {"count cut short", vt::bytes({0x41, 0x46, 0x53, 0x00, 1, 0}), kExtractHeaderReadError},
        // count 2, entry 0 cut after its offset field
        {"table cut short", afs_test::header({}, 2) + vt::bytes({16, 0, 0, 0}), kExtractHeaderReadError},
        {"huge count", afs_test::header({}, 0xFFFFFFFFu), kExtractHeaderReadError},
    };
    for (const Case& c : cases) {
        vt::ScratchDir d;
        Extraction e = extract(d, c.archive, kTyped);
        EXPECT_EQ(e.result, c.result) << c.what;
        EXPECT_EQ(e.report, "") << c.what;  // codes 1 and 2 print nothing
    }
}

TEST(ExtractAfs, EntryThatCannotBeReadAfterGoodMembersKeepsThem) {
    vt::ScratchDir d;
    // count 2; entry 1 would be at 16..23, where member 1 "ok" ends the file
    std::string arc = afs_test::header({{16, 2}}, 2) + "ok";
    Extraction e = extract(d, arc, kPlain);
    EXPECT_EQ(e.result, kExtractHeaderReadError);
    EXPECT_EQ(e.files, Names{"01"});
}

TEST(ExtractAfs, ShortMemberDeletesOnlyTheMemberBeingWritten) {
    vt::ScratchDir d;
    std::string arc = afs_test::header({{24, 3}, {27, 40000}}, 2) + "one" + afs_test::pattern(39999, 1);
    Extraction e = extract(d, arc, kPlain);
    EXPECT_EQ(e.result, kExtractMemberReadError);
    EXPECT_EQ(e.files, Names{"01"});  // 02 had a whole chunk written, then was deleted
    EXPECT_EQ(vt::read_file(d.path("01")), "one");
    EXPECT_EQ(e.report, "01 -       3 byte\n02 -   40000 byte\nImpossibile leggere il file 02 dall'archivio");
}

TEST(ExtractAfs, OutputThatCannotBeCreated) {
    vt::ScratchDir d;
    ASSERT_EQ(plat_mkdir(d.path("02.l62c").c_str()), 0);  // a directory holds the name
    Extraction e = extract(d, afs_test::packed({"a", "L62C"}), kTyped);
    EXPECT_EQ(e.result, kExtractMemberCreateError);
    EXPECT_EQ(e.report, "01.unkn -       1 byte\nImpossibile creare il file 02.l62c");
    EXPECT_EQ(e.files, (Names{"01.unkn", "02.l62c"}));
}

TEST(ExtractAfs, WriteFailureLeavesNoMemberAndKeepsTheEarlierOnes) {
    const std::string big = afs_test::pattern(70000, 9);  // three chunks, one block
    // writes: one per member; fail member 2's
    vt::ScratchDir d;
    plat_fail_writes_after(1);
    Extraction e = extract(d, afs_test::packed({"x", big}), kPlain);
    plat_fail_writes_after(-1);
    EXPECT_EQ(e.result, kExtractMemberWriteError);
    EXPECT_EQ(e.files, Names{"01"});
    EXPECT_EQ(e.report, "01 -       1 byte\n02 -   70000 byte\nImpossibile scrivere il file 02");
}

TEST(ExtractAfs, FailedMemberLeavesTheFileThatWasThere) {
    vt::ScratchDir d;
    vt::write_file(d.path("02"), "the user's own 02");
    // member 2 is cut short after more than a block and a half of bytes
    std::string arc = afs_test::header({{24, 3}, {27, 2000000}}, 2) + "one" + afs_test::pattern(1700000, 4);
    Extraction e = extract(d, arc, kPlain);
    EXPECT_EQ(e.result, kExtractMemberReadError);
    EXPECT_EQ(e.files, (Names{"01", "02"}));
    EXPECT_EQ(vt::read_file(d.path("02")), "the user's own 02");
}

TEST(ExtractAfs, ExistingOutputIsOverwritten) {
    vt::ScratchDir d;
    vt::write_file(d.path("01"), "an older and longer file");
    Extraction e = extract(d, afs_test::packed({"new"}), kPlain);
    EXPECT_EQ(e.result, kExtractOk);
    EXPECT_EQ(vt::read_file(d.path("01")), "new");
}

TEST(ExtractAfs, NullReportPrintsNothingAndStillExtracts) {
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"abc"}));
    FILE* f = fopen(d.path("arc.afs").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(VEST_estraiAFS(f, nullptr, d.dir().c_str(), kTyped, nullptr), kExtractOk);
    fclose(f);
    EXPECT_EQ(vt::read_file(d.path("01.unkn")), "abc");
}

// Both runs report and write only through what they were given.
TEST(ExtractAfs, TwoExtractionsOnTwoThreadsGiveWhatOneAfterTheOtherGives) {
    const std::string first = afs_test::packed({"L62C" + afs_test::pattern(90000, 1), "", afs_test::pattern(5, 2)});
    const std::string second = afs_test::packed({afs_test::pattern(40000, 3), "GBIX...."});
    vt::ScratchDir a, b;
    Extraction ea, eb;
    std::thread ta([&] { ea = extract(a, first, kTyped); });
    std::thread tb([&] { eb = extract(b, second, kPlain); });
    ta.join();
    tb.join();
    vt::ScratchDir sa, sb;
    Extraction one = extract(sa, first, kTyped), two = extract(sb, second, kPlain);
    EXPECT_EQ(ea.result, kExtractOk);
    EXPECT_EQ(eb.result, kExtractOk);
    EXPECT_EQ(ea.report, one.report);
    EXPECT_EQ(eb.report, two.report);
    ASSERT_EQ(ea.files, (Names{"01.l62c", "02.unkn", "03.unkn"}));
    ASSERT_EQ(eb.files, (Names{"01", "02"}));
    for (const std::string& n : ea.files) EXPECT_EQ(vt::read_file(a.path(n)), vt::read_file(sa.path(n))) << n;
    for (const std::string& n : eb.files) EXPECT_EQ(vt::read_file(b.path(n)), vt::read_file(sb.path(n))) << n;
}

}  // namespace
