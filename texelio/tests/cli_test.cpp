#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "texture.h"

namespace {

using texelio_test::counting;
using texelio_test::texture;
using Names = std::vector<std::string>;

const std::string kUsage =
    "Vestria 2 graphic converter 0.1beta3 by Quon - USO:\n"
    "Texelio -e origine.pvr destinazione.raw  (converte in raw)\n"
    "Texelio -c origine.raw destinzaione.pvr  (converte in pvr)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kFailed = " - Operazione non riuscita\n";

std::string success(int side) {
    return "Immagine " + std::to_string(side) + "x" + std::to_string(side) +
           " + 32byte header\nVestria 2 graphic converter 0.1beta3 by Quon - Operazione riuscita\n";
}

struct TexelioCli : vt::CliFixture {
    TexelioCli() : CliFixture("Texelio") {}
};

TEST_F(TexelioCli, WrongCommandLinesPrintTheUsage) {
    put("a.pvr", texture(2, 2, "ABCD"));
    const std::vector<std::string> lines[] = {
        {}, {"-e"}, {"-e", "a.pvr"}, {"-e", "a.pvr", "b.raw", "c"}, {"-x", "a.pvr", "b.raw"}, {"e", "a.pvr", "b.raw"},
        {"-ee", "a.pvr", "b.raw"},
    };
    for (const auto& args : lines) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, ConvertsBothWaysInEitherCase) {
    put("a.pvr", texture(2, 2, "ABCD"));
    for (const char* option : {"-e", "-E"}) {
        vt::RunResult r = run({option, "a.pvr", "a.raw"});
        EXPECT_EQ(r.out, success(2));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(get("a.raw"), texture(2, 2, "ACBD"));
    }
    for (const char* option : {"-c", "-C"}) {
        vt::RunResult r = run({option, "a.raw", "b.pvr"});
        EXPECT_EQ(r.out, success(2));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(get("b.pvr"), get("a.pvr"));
    }
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "a.raw", "b.pvr"}));
}

TEST_F(TexelioCli, RoundTripOfALargerTextureWithATail) {
    std::string stored = texture(128, 128, counting(128 * 128) + "tail");
    put("t.pvr", stored);
    vt::RunResult r = run({"-e", "t.pvr", "t.raw"});
    EXPECT_EQ(r.out, success(128));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("t.raw").size(), stored.size());
    r = run({"-c", "t.raw", "u.pvr"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(get("u.pvr"), stored);
}

TEST_F(TexelioCli, RefusedTexturesLeaveNoDestination) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"not square", texture(64, 32, counting(64 * 32)), "Il file non \x8A ancora supportato" + kFailed},
        {"side 0", texture(0, 0, ""), "Il file specifica una dimesione 0x0" + kFailed},
        {"side 12", texture(12, 12, counting(144)), "Il file non \x8A ancora supportato" + kFailed},
        {"negative side", texture(0xFFF0, 0xFFF0, counting(64)), "Il file non \x8A ancora supportato" + kFailed},
        {"short header", std::string(31, '\0'), "Impossibile leggere il file in.pvr" + kFailed},
        {"missing texels", texture(4, 4, counting(15)), "Impossibile leggere il file in.pvr" + kFailed},
    };
    for (const Case& c : cases) {
        put("in.pvr", c.in);
        put("out.raw", "an older file of that name");
        for (const char* option : {"-e", "-c"}) {
            vt::RunResult r = run({option, "in.pvr", "out.raw"});
            EXPECT_EQ(r.out, c.out) << c.what;
            EXPECT_EQ(r.status, 2) << c.what;
            EXPECT_EQ(dir.list(), Names{"in.pvr"}) << c.what;
            EXPECT_EQ(get("in.pvr"), c.in) << c.what;
        }
    }
}

TEST_F(TexelioCli, FilesThatCannotBeOpened) {
    vt::RunResult r = run({"-e", "none.pvr", "out.raw"});
    EXPECT_EQ(r.out, "Impossibile aprire none.pvr\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(dir.list(), Names{});

    put("a.pvr", texture(2, 2, "ABCD"));
    r = run({"-e", "a.pvr", "nodir/out.raw"});
    EXPECT_EQ(r.out, "Impossibile aprire nodir/out.raw\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, DestinationThatIsTheSourceIsRefused) {
    std::string in = texture(2, 2, "ABCD");
    put("a.pvr", in);
    vt::RunResult r = run({"-e", "a.pvr", "a.pvr"});
    EXPECT_EQ(r.out, "La destinazione a.pvr coincide con l'origine - Operazione non riuscita\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(get("a.pvr"), in);
}

TEST_F(TexelioCli, WriteFailureIsReported) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    // both a small texture (caught when the stream is closed) and one larger
    // than any stream buffer (caught by the write itself)
    for (int side : {2, 256}) {
        put("a.pvr", texture(side, side, counting((size_t)side * side)));
        for (const char* option : {"-e", "-c"}) {
            vt::RunResult r = run({option, "a.pvr", "/dev/full"});
            EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full" + kFailed) << side << option;
            EXPECT_EQ(r.status, 2);
            struct stat st;
            ASSERT_EQ(stat("/dev/full", &st), 0) << "the device must never be deleted";
            EXPECT_TRUE(S_ISCHR(st.st_mode));
        }
    }
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, WildcardsAreExpandedBeforeCounting) {
    put("a.pvr", texture(2, 2, "ABCD"));
    vt::RunResult r = run({"-e", "*.pvr", "a.raw"});
    EXPECT_EQ(r.out, success(2));
    EXPECT_EQ(r.status, 0);
    put("b.pvr", texture(2, 2, "ABCD"));
    r = run({"-e", "*.pvr", "c.raw"});  // two names: four arguments
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "a.raw", "b.pvr"}));
}

}  // namespace
