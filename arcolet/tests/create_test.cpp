#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afs_bytes.h"
#include "create.h"
#include "extract.h"
#include "files.h"
#include "platform.h"
#include "result.h"

namespace {

struct Creation {
    int result;
    uint32_t failed;  // the input that failed, with kCreateInputError
    std::string archive;
};

// Writes the inputs as files "in0", "in1"... (absent where missing is set)
// and packs the given names into "out.afs".
Creation create(const vt::ScratchDir& d, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(d.path(n));
    std::vector<const char*> argv;
    for (const std::string& p : paths) argv.push_back(p.c_str());
    FILE* f = fopen(d.path("out.afs").c_str(), "wb");
    EXPECT_NE(f, nullptr);
    Creation c;
    c.failed = 999;
    c.result = VEST_creaAFS(f, argv.data(), (uint32_t)argv.size(), &c.failed);
    EXPECT_EQ(plat_fclose(f), 0);
    c.archive = vt::read_file(d.path("out.afs"));
    return c;
}

std::vector<std::string> write_inputs(const vt::ScratchDir& d, const std::vector<std::string>& contents) {
    std::vector<std::string> names;
    for (size_t i = 0; i < contents.size(); i++) {
        names.push_back("in" + std::to_string(i));
        vt::write_file(d.path(names.back()), contents[i]);
    }
    return names;
}

TEST(CreateAfs, OneByteGivesA4096ByteArchive) {
    vt::ScratchDir d;
    Creation c = create(d, write_inputs(d, {"Z"}));
    ASSERT_EQ(c.result, kCreateOk);
    std::string want(4096, '\0');
    want.replace(0, 4, vt::bytes({0x41, 0x46, 0x53, 0x00}));
    vt::put_le32(want, 4, 1);      // count
    vt::put_le32(want, 8, 2048);   // entry 0: offset
    vt::put_le32(want, 12, 1);     //          size
    want[2048] = 'Z';
    EXPECT_EQ(c.archive, want);
}

TEST(CreateAfs, BlockLayoutOfEachMember) {
    struct Case {
        size_t size;
        uint32_t offset;  // where the member lands, after the ones before
    };
    // 2048 exactly: no fill; 0: no space, the next member shares the offset
    const Case cases[] = {{2048, 2048}, {0, 4096}, {1, 4096}, {2049, 6144}, {4095, 10240}};
    std::vector<std::string> contents;
    for (unsigned i = 0; i < 5; i++) contents.push_back(afs_test::pattern(cases[i].size, i));
    vt::ScratchDir d;
    Creation c = create(d, write_inputs(d, contents));
    ASSERT_EQ(c.result, kCreateOk);
    ASSERT_EQ(c.archive.size(), 14336u);
    EXPECT_EQ(vt::get_le32(c.archive, 4), 5u);
    for (unsigned i = 0; i < 5; i++) {
        EXPECT_EQ(vt::get_le32(c.archive, 8 + 8 * i), cases[i].offset) << i;
        EXPECT_EQ(vt::get_le32(c.archive, 12 + 8 * i), cases[i].size) << i;
        EXPECT_EQ(c.archive.substr(cases[i].offset, cases[i].size), contents[i]) << i;
    }
    EXPECT_EQ(c.archive.substr(48, 2000), std::string(2000, '\0'));   // rest of the header block
    EXPECT_EQ(c.archive.substr(6144 + 2049, 2047), std::string(2047, '\0'));  // fill after member 4
    EXPECT_EQ(c.archive.substr(10240 + 4095), std::string(1, '\0'));  // the last member is filled too
}

TEST(CreateAfs, TwoHundredFiftyFiveEntriesFillTheHeaderBlock) {
    vt::ScratchDir d;
    std::vector<std::string> contents(255, "");
    contents[254] = "last";
    Creation c = create(d, write_inputs(d, contents));
    ASSERT_EQ(c.result, kCreateOk);
    ASSERT_EQ(c.archive.size(), 4096u);
    EXPECT_EQ(vt::get_le32(c.archive, 8 + 8 * 254), 2048u);  // entry 254 ends at byte 2047
    EXPECT_EQ(vt::get_le32(c.archive, 12 + 8 * 254), 4u);
    EXPECT_EQ(c.archive.substr(2048, 4), "last");
}

TEST(CreateAfs, MoreThan255FilesWriteNothing) {
    vt::ScratchDir d;
    Creation c = create(d, write_inputs(d, std::vector<std::string>(256, "m")));
    EXPECT_EQ(c.result, kCreateArchiveWriteError);
    EXPECT_EQ(c.archive, "");
}

TEST(CreateAfs, InputThatCannotBeOpenedOrRead) {
    vt::ScratchDir d;
    std::vector<std::string> names = write_inputs(d, {"first"});
    names.push_back("missing");
    Creation c = create(d, names);
    EXPECT_EQ(c.result, kCreateInputError);
    EXPECT_EQ(c.failed, 1u);

    ASSERT_EQ(plat_mkdir(d.path("adir").c_str()), 0);  // opens, but reading fails
    names[1] = "adir";
    c = create(d, names);
    EXPECT_EQ(c.result, kCreateInputError);
    EXPECT_EQ(c.failed, 1u);
    c = create(d, {"adir"});
    EXPECT_EQ(c.result, kCreateInputError);
    EXPECT_EQ(c.failed, 0u);
}

TEST(CreateAfs, EveryFailedArchiveWriteIsReported) {
    // writes: header, data of in0, its fill, its entry, data of in1, entry
    for (long n = 0; n < 6; n++) {
        vt::ScratchDir d;
        std::vector<std::string> names = write_inputs(d, {"abc", std::string(2048, 'q')});
        plat_fail_writes_after(n);
        Creation c = create(d, names);
        plat_fail_writes_after(-1);
        EXPECT_EQ(c.result, kCreateArchiveWriteError) << n;
    }
    vt::ScratchDir d;
    plat_fail_writes_after(6);
    Creation c = create(d, write_inputs(d, {"abc", std::string(2048, 'q')}));
    plat_fail_writes_after(-1);
    EXPECT_EQ(c.result, kCreateOk);  // the count above is every write there is
}

TEST(CreateAfs, RoundTripThroughExtraction) {
    const std::vector<std::string> contents = {"", "1", afs_test::pattern(2047, 1), afs_test::pattern(2048, 2),
                                               afs_test::pattern(32769, 3), afs_test::pattern(70001, 4)};
    vt::ScratchDir d;
    Creation c = create(d, write_inputs(d, contents));
    ASSERT_EQ(c.result, kCreateOk);
    ASSERT_EQ(c.archive.size() % 2048, 0u);
    ASSERT_EQ(plat_mkdir(d.path("x").c_str()), 0);
    FILE* f = fopen(d.path("out.afs").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(VEST_estraiAFS(f, nullptr, d.path("x").c_str(), MemberNames::kNumbers, nullptr), kExtractOk);
    fclose(f);
    for (size_t i = 0; i < contents.size(); i++) {
        char name[24];
        snprintf(name, sizeof name, "%.2zu", i + 1);
        EXPECT_EQ(vt::read_file(d.path(std::string("x/") + name)), contents[i]) << name;
    }
}

}  // namespace
