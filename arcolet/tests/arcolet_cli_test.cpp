#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afs_bytes.h"
#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

const std::string kUsage =
    "AFS Vestria 2 archive extractor/creator 0.4beta by Quon - USO:\n"
    "Arcolet -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "Arcolet -ef archivio [destinazione]  (estrae e aggiunge il formato del file)\n"
    "Arcolet -c archivio file1 file2 file3 ...   (ricrea un archivio)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kDone = "AFS Vestria 2 archive extractor/creator 0.4beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";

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

}  // namespace
