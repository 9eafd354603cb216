#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "pack.h"

namespace {

using borsolo_test::kSlot;
using borsolo_test::make_pack;
using borsolo_test::texture_bytes;
using Names = std::vector<std::string>;

const std::string kUsage =
    "PVMH Vestria 2 file extractor 0.1beta by Quon - USO:\n"
    "Borsolo -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kSuccess = "PVMH Vestria 2 file extractor 0.1beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

struct BorsoloCli : vt::CliFixture {
    BorsoloCli() : CliFixture("Borsolo") {}
};

TEST_F(BorsoloCli, WrongCommandLinesPrintTheUsage) {
    put("p.pvmh", make_pack({"t"}, 1));
    const std::vector<std::string> lines[] = {
        {}, {"-e"}, {"p.pvmh"}, {"-e", "p.pvmh", "out", "more"}, {"-x", "p.pvmh"}, {"-c", "p.pvmh", "out"},
    };
    for (const auto& args : lines) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), Names{"p.pvmh"});
}

TEST_F(BorsoloCli, ExtractsIntoTheCurrentDirectory) {
    put("p.pvmh", make_pack({"a.pvr", "b.pvr"}, 2));
    vt::RunResult r = run({"-E", "p.pvmh"});
    EXPECT_EQ(r.out, "a.pvr\nb.pvr\n" + kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "b.pvr", "p.pvmh"}));
    EXPECT_EQ(get("a.pvr"), texture_bytes(0));
    EXPECT_EQ(get("b.pvr"), texture_bytes(1));
}

TEST_F(BorsoloCli, ExtractsIntoANewOrExistingDestination) {
    put("p.pvmh", make_pack({"a.pvr"}, 1));
    for (int pass = 0; pass < 2; pass++) {  // the second time the directory exists
        vt::RunResult r = run({"-e", "p.pvmh", "out"});
        EXPECT_EQ(r.out, "a.pvr\n" + kSuccess);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(dir.list(), (Names{"out", "out/a.pvr", "p.pvmh"}));
        EXPECT_EQ(get("out/a.pvr"), texture_bytes(0));
    }
}

TEST_F(BorsoloCli, EmptyPackIsASuccess) {
    put("p.pvmh", make_pack({}, 0));
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(), Names{"p.pvmh"});
}

TEST_F(BorsoloCli, FailuresOfTheEntryFunction) {
    put("p.pvmh", make_pack({"a.pvr"}, 1));
    put("afile", "x");
    vt::RunResult r = run({"-e", "none.pvmh", "out"});
    EXPECT_EQ(r.out, "Impossibile aprire il file none.pvmh" + kFailed);
    EXPECT_EQ(r.status, 1);
    // the destination is an ordinary file: it can be neither made nor entered
    r = run({"-e", "p.pvmh", "afile"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"afile", "p.pvmh"}));
}

TEST_F(BorsoloCli, CurrentDirectoryTooLongToSave) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs a Linux path of more than 255 characters";
    std::string deep = dir.dir();
    for (int i = 0; i < 3; i++) {
        deep += "/" + std::string(90, (char)('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    vt::write_file(deep + "/p.pvmh", make_pack({"a.pvr"}, 1));
    vt::RunResult r = run({"-e", "p.pvmh", "out"}, deep);
    EXPECT_EQ(r.out, "Impossibile ottenere la directory corrente" + kFailed);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(vt::file_exists(deep + "/out"));
    // without a destination the directory need not be saved
    r = run({"-e", "p.pvmh"}, deep);
    EXPECT_EQ(r.out, "a.pvr\n" + kSuccess);
    EXPECT_EQ(r.status, 0);
}

TEST_F(BorsoloCli, WorkerFailures) {
    std::string cut = make_pack({"t0", "t1"}, 2);
    cut.resize(cut.size() - kSlot);  // texture 1 missing
    struct Case {
        const char* what;
        std::string pack;
        std::string out;
        Names left;
    } cases[] = {
        {"not a pack", "PVMX" + std::string(20, '\0'), "Il file non \x8A un archivio PVMH di Vestria 2" + kFailed, {}},
        {"short header", "PVMH", "Errore di lettura nell'archivio" + kFailed, {}},
        {"texture cut", cut, "t0\nImpossibile leggere il file t1 dall'archivio" + kFailed, {"out/t0"}},
        {"empty name", make_pack({"t0", ""}, 2), "t0\nImpossibile creare il file " + kFailed, {"out/t0"}},
        {"name with slash", make_pack({"../t0"}, 1), "Impossibile creare il file ../t0" + kFailed, {}},
        {"parent", make_pack({".."}, 1), "Impossibile creare il file .." + kFailed, {}},
        {"backslash", make_pack({"a\\b"}, 1), "Impossibile creare il file a\\b" + kFailed, {}},
        {"colon", make_pack({"C:t"}, 1), "Impossibile creare il file C:t" + kFailed, {}},
    };
    for (const Case& c : cases) {
        start_over();
        put("p.pvmh", c.pack);
        expect(run({"-e", "p.pvmh", "out"}), c.out, 1, c.what);
        Names expected = {"out"};
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        expected.push_back("p.pvmh");
        EXPECT_EQ(files(), expected) << c.what;
    }
}

TEST_F(BorsoloCli, WriteFailureDeletesOnlyTheTextureBeingWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    // "t1" is a link to /dev/full: writing texture 1 fails; t0 stays, the
    // link goes, the device stays.
    put("p.pvmh", make_pack({"t0", "t1", "t2"}, 3));
    ASSERT_EQ(symlink("/dev/full", dir.path("t1").c_str()), 0);
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "t0\nImpossibile scrivere il file t1" + kFailed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"p.pvmh", "t0"}));
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
