#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "split_bytes.h"

namespace {

using Names = std::vector<std::string>;
using split_test::filler;
using split_test::l62c;

const std::string kUsage =
    "Vestria 2 file splitter 0.2beta by Quon - USO:\n"
    "Fendola -e origine [destinazione]   splitta un archivio (header based)\n"
    "Fendola -r origine [destinazione]   splitta un archivio (header + ricerca)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kDone = "Vestria 2 file splitter 0.2beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

struct FendolaCli : vt::CliFixture {
    FendolaCli() : CliFixture("Fendola") {}
};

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

}  // namespace
