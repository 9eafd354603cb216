#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afs_bytes.h"
#include "files.h"
#include "run_tool.h"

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

vt::RunResult arcolet(const vt::ScratchDir& d, const std::vector<std::string>& args) {
    vt::RunResult r = vt::run_tool("Arcolet", args, d.dir());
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

TEST(ArcoletCli, BadCommandLinesPrintTheUsage) {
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
        vt::ScratchDir d;
        vt::write_file(d.path("a.afs"), afs_test::packed({"m"}));
        vt::RunResult r = arcolet(d, args);
        EXPECT_EQ(r.out, kUsage) << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(d.list(), Names{"a.afs"});  // nothing extracted, nothing created
    }
}

TEST(ArcoletCli, ExtractsWithProgressLinesInAnyCaseOfTheOption) {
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
        vt::ScratchDir d;
        vt::write_file(d.path("arc.afs"), afs_test::packed({l62c, "zz"}));
        vt::RunResult r = arcolet(d, {c.option, "arc.afs"});
        EXPECT_EQ(r.out, c.out + kDone) << c.option;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(d.list(), c.files);
        EXPECT_EQ(vt::read_file(d.path(c.files[0])), l62c);
    }
}

TEST(ArcoletCli, DestinationNewOrExisting) {
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"PVMHxx"}));
    vt::RunResult r = arcolet(d, {"-ef", "arc.afs", "out"});
    EXPECT_EQ(r.out, "01.pvmh -       6 byte\n" + kDone);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.list(), (Names{"arc.afs", "out", "out/01.pvmh"}));

    vt::write_file(d.path("out/keep"), "k");  // an existing destination is used as it is
    r = arcolet(d, {"-e", "arc.afs", "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.list(), (Names{"arc.afs", "out", "out/01", "out/01.pvmh", "out/keep"}));
    EXPECT_EQ(vt::read_file(d.path("out/01")), "PVMHxx");
}

TEST(ArcoletCli, DestinationThatIsAPlainFile) {
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"m"}));
    vt::write_file(d.path("dest"), "a file");
    vt::RunResult r = arcolet(d, {"-e", "arc.afs", "dest"});
    EXPECT_EQ(r.out, "Impossibile entrare nella directory destinazione" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"arc.afs", "dest"}));
    EXPECT_EQ(vt::read_file(d.path("dest")), "a file");
}

TEST(ArcoletCli, CurrentDirectoryTooLongToKeep) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs a working directory past the Windows path limit";
    vt::ScratchDir d;
    const std::string deep = deepDir(d);
    vt::write_file(d.path(deep + "/arc.afs"), afs_test::packed({"m"}));
    vt::RunResult r = vt::run_tool("Arcolet", {"-e", "arc.afs", "dest"}, d.path(deep));
    EXPECT_EQ(r.out, "Impossibile ottenere la directory corrente" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(vt::file_exists(d.path(deep + "/dest")));  // nothing made
}

TEST(ArcoletCli, ArchiveIsOpenedFromTheStartingDirectory) {
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"m"}));
    vt::RunResult r = arcolet(d, {"-e", "missing.afs", "dest"});
    EXPECT_EQ(r.out, "Impossibile aprire il file missing.afs" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), Names{"arc.afs"});  // not even the destination is made
}

TEST(ArcoletCli, ExtractionFailureRows) {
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
        vt::ScratchDir d;
        vt::write_file(d.path("arc.afs"), c.archive);
        vt::RunResult r = arcolet(d, {"-e", "arc.afs", "dest"});
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        Names want = {"arc.afs", "dest"};
        for (const std::string& f : c.files) want.push_back("dest/" + f);
        EXPECT_EQ(d.list(), want) << c.what;
    }
}

TEST(ArcoletCli, MemberThatCannotBeCreated) {
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"a", "b"}));
    ASSERT_EQ(system(("mkdir " + d.path("02")).c_str()), 0);
    vt::RunResult r = arcolet(d, {"-e", "arc.afs"});
    EXPECT_EQ(r.out, "01 -       1 byte\nImpossibile creare il file 02" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"01", "02", "arc.afs"}));
}

TEST(ArcoletCli, MemberThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    vt::ScratchDir d;
    vt::write_file(d.path("arc.afs"), afs_test::packed({"a", "bbbb"}));
    // the name of member 2 leads to /dev/full; only the link is removed
    ASSERT_EQ(symlink("/dev/full", d.path("02").c_str()), 0);
    vt::RunResult r = arcolet(d, {"-e", "arc.afs"});
    EXPECT_EQ(r.out, "01 -       1 byte\n02 -       4 byte\nImpossibile scrivere il file 02" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"01", "arc.afs"}));
    EXPECT_TRUE(vt::file_exists("/dev/full"));
}

TEST(ArcoletCli, CreatesAndExtractsBack) {
    vt::ScratchDir d;
    const std::vector<std::string> contents = {"Z", "", afs_test::pattern(2048, 1), afs_test::pattern(40000, 2)};
    std::vector<std::string> args = {"-C", "new.afs"};
    for (size_t i = 0; i < contents.size(); i++) {
        args.push_back("m" + std::to_string(i));
        vt::write_file(d.path(args.back()), contents[i]);
    }
    vt::RunResult r = arcolet(d, args);
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    std::string arc = vt::read_file(d.path("new.afs"));
    EXPECT_EQ(arc.size(), 2048u + 2048 + 2048 + 40960);

    r = arcolet(d, {"-e", "new.afs", "x"});
    EXPECT_EQ(r.out, "01 -       1 byte\n02 -       0 byte\n03 -    2048 byte\n04 -   40000 byte\n" + kDone);
    for (size_t i = 0; i < contents.size(); i++)
        EXPECT_EQ(vt::read_file(d.path("x/0" + std::to_string(i + 1))), contents[i]) << i;
}

TEST(ArcoletCli, WildcardArgumentsAreExpandedInNameOrder) {
    vt::ScratchDir d;
    vt::write_file(d.path("02"), "second");
    vt::write_file(d.path("01"), "first");
    vt::write_file(d.path("10"), "not matched");
    vt::RunResult r = arcolet(d, {"-c", "out.afs", "0*"});  // no shell: the program expands it
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.status, 0);
    std::string arc = vt::read_file(d.path("out.afs"));
    ASSERT_EQ(arc.size(), 6144u);
    EXPECT_EQ(vt::get_le32(arc, 4), 2u);
    EXPECT_EQ(arc.substr(2048, 5), "first");
    EXPECT_EQ(arc.substr(4096, 6), "second");
}

TEST(ArcoletCli, SecondOfThreeInputsMissingDeletesTheArchive) {
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "first");
    vt::write_file(d.path("c"), "third");
    vt::write_file(d.path("new.afs"), "an archive from an earlier run");
    vt::RunResult r = arcolet(d, {"-c", "new.afs", "a", "b", "c"});
    EXPECT_EQ(r.out, "Impossibile leggere il file b" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), (Names{"a", "c"}));
}

TEST(ArcoletCli, ArchiveAmongItsOwnInputsIsRefused) {
    vt::ScratchDir d;
    const std::string before = afs_test::packed({"old"});
    vt::write_file(d.path("01"), std::string(9000, 'a'));
    vt::write_file(d.path("a.afs"), before);
    // a second "-c a.afs *": the archive is one of the expanded names
    vt::RunResult r = arcolet(d, {"-c", "a.afs", "*"});
    EXPECT_EQ(r.out, "Impossibile inserire l'archivio a.afs in se stesso" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(vt::read_file(d.path("a.afs")), before);  // left as it was

    r = arcolet(d, {"-c", "./a.afs", "01", "a.afs"});  // the same file under another name
    EXPECT_EQ(r.out, "Impossibile inserire l'archivio a.afs in se stesso" + kFailed);
    EXPECT_EQ(d.list(), (Names{"01", "a.afs"}));
}

TEST(ArcoletCli, ArchiveThatCannotBeCreated) {
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "first");
    vt::RunResult r = arcolet(d, {"-c", "nodir/new.afs", "a"});
    EXPECT_EQ(r.out, "Impossibile creare il file nodir/new.afs" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(d.list(), Names{"a"});
}

TEST(ArcoletCli, ArchiveThatCannotBeWritten) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "Z");
    vt::RunResult r = arcolet(d, {"-c", "/dev/full", "a"});
    EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(vt::file_exists("/dev/full"));  // a device is not removed
    EXPECT_EQ(d.list(), Names{"a"});
}

TEST(ArcoletCli, MoreThan255FilesAreRefusedBeforeAnythingIsWritten) {
    vt::ScratchDir d;
    std::vector<std::string> args = {"-c", "new.afs"};
    for (int i = 0; i < 256; i++) {
        args.push_back("f" + std::to_string(i));
        vt::write_file(d.path(args.back()), "x");
    }
    vt::RunResult r = arcolet(d, args);
    EXPECT_EQ(r.out, "Troppi file per un archivio AFS: 256, al massimo 255" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(vt::file_exists(d.path("new.afs")));

    args.pop_back();  // 255 fit
    r = arcolet(d, args);
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(vt::read_file(d.path("new.afs")).size(), 2048u + 255 * 2048);
}

}  // namespace
