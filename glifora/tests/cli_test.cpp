#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

const std::string kUsage =
    "Vestria 2 font decoder 0.2 by Quon - USO:\n"
    "Glifora -e origine destinazione.raw   (converte in raw)\n"
    "Glifora -c origine.raw destinazione   (converte in tilemap)\n"
    "\n"
    "Dimensione RAW: 256x384 per eng24.fnt, 480x432 per 24.fnt\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kOptions = "Le opzioni sono:\n-e (converte in raw)\n-c per (converte in tilemap)\n";
const std::string kSuccess = "Vestria 2 font decoder 0.2 by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

struct GliforaCli : vt::CliFixture {
    GliforaCli() : CliFixture("Glifora") {}
};

TEST_F(GliforaCli, WrongCommandLines) {
    put("f.fnt", std::string(12288, '\0'));
    struct Case {
        std::vector<std::string> args;
        const std::string& out;
    } cases[] = {
        {{}, kUsage},
        {{"-e", "f.fnt"}, kUsage},
        {{"-e", "f.fnt", "f.raw", "x"}, kUsage},
        {{"-x", "f.fnt", "f.raw"}, kOptions},
        {{"e", "f.fnt", "f.raw"}, kOptions},
        {{"-ec", "f.fnt", "f.raw"}, kOptions},
    };
    for (const Case& c : cases) {
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), Names{"f.fnt"});
}

TEST_F(GliforaCli, BothFontsRoundTripInEitherCase) {
    for (size_t length : {12288u, 25920u}) {
        std::string tilemap(length, '\0');
        for (size_t i = 0; i < length; i++) tilemap[i] = (char)(i * 31 + i / 7);
        put("f.fnt", tilemap);
        vt::RunResult r = run({"-E", "f.fnt", "f.raw"});
        EXPECT_EQ(r.out, kSuccess);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(get("f.raw").size(), length * 8);
        r = run({"-C", "f.raw", "g.fnt"});
        EXPECT_EQ(r.out, kSuccess);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(get("g.fnt"), tilemap) << length;
        EXPECT_EQ(dir.list(), (Names{"f.fnt", "f.raw", "g.fnt"}));
    }
}

TEST_F(GliforaCli, SinglePixelReachesItsGlyph) {
    // tilemap byte 2 = 80: sheet pixel 16 is the top left pixel of glyph 1
    std::string tilemap(12288, '\0');
    tilemap[2] = (char)0x80;
    put("f.fnt", tilemap);
    vt::RunResult r = run({"-e", "f.fnt", "f.raw"});
    ASSERT_EQ(r.status, 0);
    std::string expected(98304, '\0');
    expected[256] = (char)0xFF;
    EXPECT_EQ(get("f.raw"), expected);
}

TEST_F(GliforaCli, WrongLengthsLeaveNoDestination) {
    struct Case {
        const char* option;
        size_t length;
    } cases[] = {{"-e", 12289}, {"-c", 12288}, {"-e", 0}, {"-c", 207361}};
    for (const Case& c : cases) {
        put("in", std::string(c.length, '\x01'));
        put("out", "an older file of that name");
        vt::RunResult r = run({c.option, "in", "out"});
        EXPECT_EQ(r.out, "Il file non \x8A nel giusto formato" + kFailed) << c.length;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), Names{"in"});
    }
}

TEST_F(GliforaCli, FilesThatCannotBeOpened) {
    vt::RunResult r = run({"-e", "none.fnt", "f.raw"});
    EXPECT_EQ(r.out, "Impossibile aprire none.fnt\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), Names{});

    put("f.fnt", std::string(12288, '\0'));
    r = run({"-e", "f.fnt", "nodir/f.raw"});
    EXPECT_EQ(r.out, "Impossibile aprire nodir/f.raw\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), Names{"f.fnt"});
}

TEST_F(GliforaCli, DestinationThatIsTheSourceIsRefused) {
    put("f.fnt", std::string(12288, '\x42'));
    vt::RunResult r = run({"-e", "f.fnt", "f.fnt"});
    EXPECT_EQ(r.out, "La destinazione f.fnt coincide con l'origine - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(get("f.fnt"), std::string(12288, '\x42'));
}

TEST_F(GliforaCli, WriteFailureIsReported) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("f.fnt", std::string(25920, '\x0F'));
    put("f.raw", std::string(98304, '\xFF'));
    for (const char* option : {"-e", "-c"}) {
        vt::RunResult r = run({option, option[1] == 'e' ? "f.fnt" : "f.raw", "/dev/full"});
        EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full" + kFailed) << option;
        EXPECT_EQ(r.status, 1);
        struct stat st;
        ASSERT_EQ(stat("/dev/full", &st), 0) << "the device must never be deleted";
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(dir.list(), (Names{"f.fnt", "f.raw"}));
}

}  // namespace
