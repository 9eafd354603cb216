#include "pvmh_extract.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "pack.h"
#include "platform.h"
#include "report_capture.h"

namespace fs = std::filesystem;

namespace {

using borsolo_test::kSlot;
using borsolo_test::kTexture;
using borsolo_test::make_pack;
using borsolo_test::texture_bytes;
using Names = std::vector<std::string>;

// Extracts a pack into work/ of a fresh scratch directory, so that
// anything written beside work/ shows in the listing.
class Extract : public ::testing::Test {
protected:
    vt::ScratchDir dir;
    std::string reported;
    void SetUp() override {
        ASSERT_TRUE(fs::create_directory(dir.path("work")));
        vt::write_file(dir.path("pack"), "");
    }
    void TearDown() override { plat_fail_writes_after(-1); }
    int extract(const std::string& pack, bool quiet = false) {
        vt::write_file(dir.path("pack"), pack);
        FILE* f = fopen(dir.path("pack").c_str(), "rb");
        vt::ReportCollector report;
        int result = VEST_estraiPVMH(f, dir.path("pack").c_str(), dir.path("work").c_str(),
                                     quiet ? nullptr : report.report());
        fclose(f);
        reported = report.text();
        return result;
    }
    // Everything below the scratch directory apart from the pack.
    Names files() {
        Names all = dir.list(), out;
        for (const std::string& n : all)
            if (n != "pack") out.push_back(n);
        return out;
    }
    std::string get(const std::string& name) { return vt::read_file(dir.path("work/" + name)); }
};

TEST_F(Extract, EveryTextureToItsOwnFile) {
    EXPECT_EQ(extract(make_pack({"tex0.pvr", "tex1.pvr"}, 2)), kPvmhOk);
    EXPECT_EQ(reported, "tex0.pvr\ntex1.pvr\n");
    EXPECT_EQ(files(), (Names{"work", "work/tex0.pvr", "work/tex1.pvr"}));
    // 6160 bytes each; the 16 bytes of 0xEE closing each slot stay behind
    EXPECT_EQ(get("tex0.pvr"), texture_bytes(0));
    EXPECT_EQ(get("tex1.pvr"), texture_bytes(1));
}

TEST_F(Extract, SilentWithoutReport) {
    EXPECT_EQ(extract(make_pack({"t"}, 1), true), kPvmhOk);
    EXPECT_EQ(reported, "");
    EXPECT_EQ(get("t"), texture_bytes(0));
}

TEST_F(Extract, NameOfAllTwentyEightCharactersIsUsedWhole) {
    std::string name28 = "abcdefghijklmnopqrstuvwxyz01";
    std::string pack = make_pack({name28}, 1);
    EXPECT_EQ(extract(pack), kPvmhOk);
    EXPECT_EQ(files(), (Names{"work", "work/" + name28}));
}

TEST_F(Extract, LaterTextureOfTheSameNameWins) {
    EXPECT_EQ(extract(make_pack({"same", "same"}, 2)), kPvmhOk);
    EXPECT_EQ(reported, "same\nsame\n");
    EXPECT_EQ(get("same"), texture_bytes(1));
}

TEST_F(Extract, CountsOfZeroOrLessExtractNothing) {
    for (long long count : {0LL, 0x80000000LL, 0xFFFFFFFFLL}) {  // 0, the most negative, -1
        EXPECT_EQ(extract(make_pack({"t"}, 1, count)), kPvmhOk) << count;
        EXPECT_EQ(files(), Names{"work"});
        EXPECT_EQ(reported, "");
    }
}

TEST_F(Extract, BrokenHeaders) {
    struct Case {
        const char* what;
        std::string pack;
        int result;
    } cases[] = {
        {"empty", "", kPvmhReadFailed},
        {"7 bytes", vt::bytes({'P', 'V', 'M', 'H', 0, 0, 0}), kPvmhReadFailed},
        // the magic and H are there, the count is cut short
        {"no count", vt::bytes({'P', 'V', 'M', 'H', 0, 0, 0, 0, 0, 0, 1, 0}), kPvmhReadFailed},
        {"other magic", vt::bytes({'P', 'V', 'M', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kPvmhNotAPack},
        {"lower case magic", vt::bytes({'p', 'v', 'm', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kPvmhNotAPack},
        // one entry, but the table ends before its name
        {"no name", vt::bytes({'P', 'V', 'M', 'H', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 'b'}), kPvmhReadFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract(c.pack), c.result) << c.what;
        EXPECT_EQ(reported, "") << c.what;
        EXPECT_EQ(files(), Names{"work"}) << c.what;
    }
}

TEST_F(Extract, PackEndingInsideATexture) {
    std::string pack = make_pack({"t0", "t1", "t2"}, 2);
    pack.resize(pack.size() - kSlot + kTexture - 1);  // texture 1 lacks its last byte
    EXPECT_EQ(extract(pack), kPvmhTextureIncomplete);
    EXPECT_EQ(reported, "t0\nImpossibile leggere il file t1 dall'archivio");
    EXPECT_EQ(files(), (Names{"work", "work/t0"}));
}

TEST_F(Extract, TextureNeedsOnlyItsOwnBytesNotTheSlotTail) {
    std::string pack = make_pack({"t0"}, 1);
    pack.resize(pack.size() - 16);
    EXPECT_EQ(extract(pack), kPvmhOk);
    EXPECT_EQ(get("t0"), texture_bytes(0));
}

TEST_F(Extract, HugeCountOnAShortPackEndsAtTheMissingTexture) {
    // 0x7FFFFFFF entries declared, one name and one texture present.  Entry
    // 1's name is read from the texture bytes ("AAAA..."), its slot is
    // missing: the read error ends the run at once.
    EXPECT_EQ(extract(make_pack({"t0"}, 1, 0x7FFFFFFF)), kPvmhTextureIncomplete);
    EXPECT_EQ(reported, "t0\nImpossibile leggere il file " + std::string(28, 'A') + " dall'archivio");
    EXPECT_EQ(files(), (Names{"work", "work/t0"}));
}

TEST_F(Extract, DataAreaBeyondThePack) {
    std::string pack = make_pack({"t0"}, 1);
    vt::put_le32(pack, 4, 0xFFFFFFFF);  // 8 + H lies far past the end
    EXPECT_EQ(extract(pack), kPvmhTextureIncomplete);
    EXPECT_EQ(files(), Names{"work"});
}

TEST_F(Extract, NamesThatLeaveTheDirectoryAreRefused) {
    const Names refused = {"../up", "/tmp/abs", "sub/x", "..\\up", "C:x", "..", ".", ""};
    for (const std::string& name : refused) {
        EXPECT_EQ(extract(make_pack({"ok", name}, 2)), kPvmhCannotCreate) << name;
        EXPECT_EQ(reported, "ok\nImpossibile creare il file " + name) << name;
        EXPECT_EQ(files(), (Names{"work", "work/ok"})) << name;
    }
}

TEST_F(Extract, FileThatCannotBeCreated) {
    ASSERT_TRUE(fs::create_directory(dir.path("work/busy")));  // a directory of that name
    EXPECT_EQ(extract(make_pack({"busy"}, 1)), kPvmhCannotCreate);
    EXPECT_EQ(reported, "Impossibile creare il file busy");
    EXPECT_EQ(files(), (Names{"work", "work/busy"}));
}

TEST_F(Extract, WriteFailureDeletesOnlyTheFileBeingWritten) {
    plat_fail_writes_after(1);  // the first texture gets through, the second not
    EXPECT_EQ(extract(make_pack({"t0", "t1", "t2"}, 3)), kPvmhCannotWrite);
    EXPECT_EQ(reported, "t0\nImpossibile scrivere il file t1");
    EXPECT_EQ(files(), (Names{"work", "work/t0"}));
    EXPECT_EQ(get("t0"), texture_bytes(0));
}

// Both runs write and report only through what they were given.
TEST(ExtractTwice, TwoExtractionsOnTwoThreadsGiveWhatOneAfterTheOtherGives) {
    struct Run {
        vt::ScratchDir dir;
        int result = -1;
        std::string report;
        void go(const std::string& pack) {
            vt::write_file(dir.path("pack"), pack);
            FILE* f = fopen(dir.path("pack").c_str(), "rb");
            ASSERT_NE(f, nullptr);
            vt::ReportCollector collector;
            result = VEST_estraiPVMH(f, dir.path("pack").c_str(), dir.dir().c_str(), collector.report());
            fclose(f);
            report = collector.text();
        }
    };
    const std::string first = make_pack({"a0", "a1", "a2"}, 3), second = make_pack({"b0", "b1"}, 1);
    Run a, b, one, two;
    std::thread ta([&] { a.go(first); });
    std::thread tb([&] { b.go(second); });
    ta.join();
    tb.join();
    one.go(first);
    two.go(second);
    EXPECT_EQ(a.result, kPvmhOk);
    EXPECT_EQ(b.result, kPvmhTextureIncomplete);
    EXPECT_EQ(a.report, one.report);
    EXPECT_EQ(b.report, two.report);
    EXPECT_EQ(a.dir.list(), one.dir.list());
    EXPECT_EQ(b.dir.list(), two.dir.list());
    for (const char* n : {"a0", "a1", "a2"}) EXPECT_EQ(vt::read_file(a.dir.path(n)), vt::read_file(one.dir.path(n)));
    EXPECT_EQ(vt::read_file(b.dir.path("b0")), vt::read_file(two.dir.path("b0")));
}

}  // namespace
