#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "run_tool.h"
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

vt::RunResult fendola(const vt::ScratchDir& d, const std::vector<std::string>& args) {
    vt::RunResult r = vt::run_tool("Fendola", args, d.dir());
    EXPECT_EQ(r.err, "");
    return r;
}

// A directory below d whose full path is longer than the 255 characters
// the tools keep of the current directory.
std::string deepDir(const vt::ScratchDir& d) {
    std::string rel;
    while (d.path(rel).size() <= 300) {
        rel += std::string(rel.empty() ? "" : "/") + std::string(60, 'd');
        if (system(("mkdir " + d.path(rel)).c_str()) != 0) ADD_FAILURE() << rel;
    }
    return rel;
}

TEST(FendolaCli, BadCommandLinesPrintTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {}, {"-e"}, {"-c", "in"}, {"-x", "in", "dest"}, {"-e", "in", "dest", "more"}, {"r", "in"},
    };
    for (const auto& args : lines) {
        vt::ScratchDir d;
        vt::write_file(d.path("in"), l62c("a"));
        vt::RunResult r = fendola(d, args);
        EXPECT_EQ(r.out, kUsage) << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(d.list(), Names{"in"});
    }
}

TEST(FendolaCli, SplitsInEitherModeAndCase) {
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
        vt::ScratchDir d;
        vt::write_file(d.path("in"), junk + res);
        vt::RunResult r = fendola(d, {c.option, "in"});
        EXPECT_EQ(r.out, c.out + kDone) << c.option;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(d.list(), c.files) << c.option;
    }
}

TEST(FendolaCli, DestinationNewOrExisting) {
    vt::ScratchDir d;
    vt::write_file(d.path("in"), l62c("a") + l62c("bc") + "z");
    vt::RunResult r = fendola(d, {"-e", "in", "out"});
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.list(), (Names{"in", "out", "out/part.001", "out/part.002"}));
    EXPECT_EQ(vt::read_file(d.path("out/part.002")), l62c("bc"));

    vt::write_file(d.path("in"), l62c("x"));
    r = fendola(d, {"-r", "in", "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.list(), (Names{"in", "out", "out/part.001", "out/part.002"}));  // part.002 of before stays
    EXPECT_EQ(vt::read_file(d.path("out/part.001")), l62c("x"));
}

TEST(FendolaCli, DestinationThatIsAPlainFile) {
    vt::ScratchDir d;
    vt::write_file(d.path("in"), l62c("a"));
    vt::write_file(d.path("dest"), "file");
    vt::RunResult r = fendola(d, {"-e", "in", "dest"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"dest", "in"}));
}

TEST(FendolaCli, CurrentDirectoryTooLongToKeep) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs a working directory past the Windows path limit";
    vt::ScratchDir d;
    const std::string deep = deepDir(d);
    vt::write_file(d.path(deep + "/in"), l62c("a"));
    vt::RunResult r = vt::run_tool("Fendola", {"-e", "in", "dest"}, d.path(deep));
    EXPECT_EQ(r.out, "Impossibile ottenere la directory corrente" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(vt::file_exists(d.path(deep + "/dest")));  // nothing made
}

TEST(FendolaCli, InputThatCannotBeOpened) {
    vt::ScratchDir d;
    vt::RunResult r = fendola(d, {"-r", "missing", "dest"});
    EXPECT_EQ(r.out, "Impossibile aprire il file missing" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), Names{});
}

TEST(FendolaCli, ShortInputsSucceedWithNoPart) {
    for (const char* input : {"", "abc"}) {
        vt::ScratchDir d;
        vt::write_file(d.path("in"), input);
        vt::RunResult r = fendola(d, {"-e", "in"});
        EXPECT_EQ(r.out, kDone);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(d.list(), Names{"in"});
    }
}

TEST(FendolaCli, ResourceLongerThanTheInputKeepsItsPart) {
    vt::ScratchDir d;
    vt::write_file(d.path("in"), l62c("ok") + l62c("abc", 10));
    vt::RunResult r = fendola(d, {"-e", "in"});
    EXPECT_EQ(r.out, "Errore di lettura nell'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"in", "part.001", "part.002"}));
    EXPECT_EQ(vt::read_file(d.path("part.002")), l62c("", 10));  // the header bytes alone
}

TEST(FendolaCli, PartThatCannotBeCreated) {
    vt::ScratchDir d;
    vt::write_file(d.path("in"), l62c("ok"));
    ASSERT_EQ(system(("mkdir " + d.path("part.001")).c_str()), 0);
    vt::RunResult r = fendola(d, {"-e", "in"});
    EXPECT_EQ(r.out, "Impossibile creare il file part.001" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"in", "part.001"}));
}

TEST(FendolaCli, PartThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    vt::ScratchDir d;
    vt::write_file(d.path("in"), l62c("ok") + l62c("no"));
    ASSERT_EQ(symlink("/dev/full", d.path("part.002").c_str()), 0);
    vt::RunResult r = fendola(d, {"-e", "in"});
    EXPECT_EQ(r.out, "Impossibile leggere il file part.002 dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"in", "part.001", "part.002"}));  // nothing is deleted
    EXPECT_EQ(vt::read_file(d.path("part.001")), l62c("ok"));
}

}  // namespace
