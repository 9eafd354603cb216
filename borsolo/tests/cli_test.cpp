// Borsolo as a user meets it: exact console bytes, exit statuses and the
// files left behind, for pack layouts, names, destinations and arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "broken_files.h"
#include "cli_fixture.h"
#include "files.h"
#include "pack.h"

namespace {

using Names = std::vector<std::string>;
using borsolo_test::kSlot;
using borsolo_test::kTexture;
using borsolo_test::make_pack;
using borsolo_test::texture_bytes;

// The usage text up to its credits block, which ends it after an empty line,
// and whole.
const std::string kUsageHead =
    "PVMH Vestria 2 file extractor 0.1beta by Quon - USO:\n"
    "Borsolo -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "\n";
const std::string kUsage = kUsageHead + "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kSuccess = "PVMH Vestria 2 file extractor 0.1beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
// "è" reaches a redirected console as the OEM byte 8A.
const std::string kNotPvmh = "Il file non \x8A un archivio PVMH di Vestria 2" + kFailed;
const std::string kReadError = "Errore di lettura nell'archivio" + kFailed;
const std::string kCannotEnter = "Impossibile entrare nella directory destinazione" + kFailed;
const std::string kNoCwd = "Impossibile ottenere la directory corrente" + kFailed;

constexpr size_t kEntry = 38;
constexpr size_t kName = 28;

// The bytes of texture i: different in every texture and at every place.
std::string texture(size_t i) {
    std::string t(kTexture, '\0');
    for (size_t k = 0; k < kTexture; k++) t[k] = static_cast<char>(k * 7 + i * 13 + k / 256);
    return t;
}

// A pack: "PVMH", H, two unread bytes EE EE, the count at 10, entries of 38
// bytes from 14 (a 28-byte name, then ten unread bytes DD), `gap` unread
// bytes CC, then the data area at 8 + H: per entry the texture and sixteen
// unread tail bytes AB.  `count` is stored as given (it may disagree with
// the names).
std::string gapped_pack(const std::vector<std::string>& names, uint32_t count, size_t gap = 0) {
    std::string p = "PVMH";
    p.append(4, '\0');
    p += "\xEE\xEE";
    p.append(4, '\0');
    vt::put_le32(p, 10, count);
    for (const std::string& n : names) {
        std::string e = n.substr(0, kName);
        e.resize(kName, '\0');
        e.append(kEntry - kName, '\xDD');
        p += e;
    }
    p.append(gap, '\xCC');
    vt::put_le32(p, 4, static_cast<uint32_t>(p.size() - 8));
    for (size_t i = 0; i < names.size(); i++) {
        p += texture(i);
        p.append(kSlot - kTexture, '\xAB');
    }
    return p;
}

struct BorsoloCli : vt::CliFixture {
    BorsoloCli() : CliFixture("Borsolo") {}
    void mkdir(const std::string& name) { ASSERT_EQ(::mkdir(dir.path(name).c_str(), 0755), 0); }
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
        ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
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

TEST_F(BorsoloCli, WriteFailureOnADeviceLeavesTheDeviceAndItsLink) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    // "t1" is a link to /dev/full: writing texture 1 fails; t0 stays, and so
    // do the link and the device.
    put("p.pvmh", make_pack({"t0", "t1", "t2"}, 3));
    ASSERT_EQ(symlink("/dev/full", dir.path("t1").c_str()), 0);
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "t0\nImpossibile scrivere il file t1" + kFailed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"p.pvmh", "t0", "t1"}));
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}


// Each texture is the first 6160 bytes of its 6176-byte slot, the slots
// from 8 + H even where H leaves a gap after the entry table; bytes 8-9,
// the rest of each entry and the gap are not read.
TEST_F(BorsoloCli, ExtractsEveryTextureByItsName) {
    // The name ends at its first NUL; an older, longer "gamma" is emptied.
    put("p.pvmh", gapped_pack({"alpha.pvr", "beta.pvr", std::string("gamma\0delta", 11)}, 3, 100));
    put("gamma", std::string(20000, 'z'));
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "alpha.pvr\nbeta.pvr\ngamma\n" + kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(), (Names{"alpha.pvr", "beta.pvr", "gamma", "p.pvmh"}));
    EXPECT_TRUE(get("alpha.pvr") == texture(0));
    EXPECT_TRUE(get("beta.pvr") == texture(1));
    EXPECT_TRUE(get("gamma") == texture(2));
}

// Packs that end in the header or entry table, or do not start with the
// magic: which check comes first.
TEST_F(BorsoloCli, HeaderAndEntryTableFailures) {
    std::string n0 = vt::bytes({'P', 'V', 'M', 'H', 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // count 0 at 10
    std::string one_entry = vt::bytes({'P', 'V', 'M', 'H', 0x20, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    struct Case {
        std::string pack;
        std::string out;
    } cases[] = {
        {vt::bytes({'X', 'V', 'M', 'H', 0, 0, 0}), kReadError},     // too short beats a wrong magic
        {vt::bytes({'P', 'V', 'M', 'X', 0, 0, 0, 0}), kNotPvmh},    // the magic before the count
        {vt::bytes({'P', 'V', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kNotPvmh},
        {n0.substr(0, 13), kReadError},                             // count cut short
        {one_entry + std::string(27, 'n'), kReadError},             // name one byte short
    };
    for (const Case& c : cases) {
        put("p.pvmh", c.pack);
        vt::RunResult r = run({"-e", "p.pvmh"});
        EXPECT_EQ(r.out, c.out) << vt::hex(c.pack);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), Names{"p.pvmh"}) << vt::hex(c.pack);
    }
    put("p.pvmh", n0);
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, kSuccess) << "fourteen bytes with count 0 are a whole pack";
    EXPECT_EQ(r.status, 0);
}

// A data area that ends inside texture i: the textures before it stay, the
// file of texture i is deleted.
TEST_F(BorsoloCli, DataEndingInsideATexture) {
    const std::string full = gapped_pack({"t0", "t1", "t2"}, 3);
    const size_t data = full.size() - 3 * kSlot;
    struct Case {
        size_t cut;  // bytes of the data area kept
        std::string out;
        Names files;
    } cases[] = {
        {0, "Impossibile leggere il file t0 dall'archivio" + kFailed, {"p.pvmh"}},
        {kSlot + 1, "t0\nImpossibile leggere il file t1 dall'archivio" + kFailed, {"p.pvmh", "t0"}},
        {kSlot + kTexture + 5, "t0\nt1\nImpossibile leggere il file t2 dall'archivio" + kFailed,
         {"p.pvmh", "t0", "t1"}},  // ends in the tail of slot 1
    };
    for (const Case& c : cases) {
        put("p.pvmh", full.substr(0, data + c.cut));
        for (const char* n : {"t0", "t1", "t2"}) ::unlink(dir.path(n).c_str());
        vt::RunResult r = run({"-e", "p.pvmh"});
        EXPECT_EQ(r.out, c.out) << c.cut;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), c.files) << c.cut;
        if (c.files.size() > 1) {
            EXPECT_TRUE(get("t0") == texture(0));
        }
    }
}

// A texture whose name is a device already in the directory: the failed
// write or the short read is reported, and the device is left where it is.
TEST_F(BorsoloCli, DeviceNamedByAnEntryIsNeverDeleted) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs Linux device files";
    // Character devices 1,7 (always full) and 1,3 (takes everything).
    if (::mknod(dir.path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        ::mknod(dir.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make device files here";
    put("p.pvmh", gapped_pack({"ok", "full"}, 2));
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "ok\nImpossibile scrivere il file full" + kFailed);
    EXPECT_EQ(r.status, 1);

    std::string cut = gapped_pack({"null"}, 1);
    cut.resize(cut.size() - kSlot + 100);  // texture 0 cut after 100 bytes
    put("p.pvmh", cut);
    r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "Impossibile leggere il file null dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 1);

    EXPECT_EQ(dir.list(), (Names{"full", "null", "ok", "p.pvmh"}));
    struct stat st;
    for (const char* dev : {"full", "null"}) {
        ASSERT_EQ(::lstat(dir.path(dev).c_str(), &st), 0) << dev;
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << dev;
    }
}

TEST_F(BorsoloCli, DestinationDirectory) {
    mkdir("in");
    put("in/p.pvmh", gapped_pack({"a", "b"}, 2));
    put("plain", "a file");

    // The pack is named from the starting directory.
    vt::RunResult r = run({"-e", "in/p.pvmh", "new"});
    EXPECT_EQ(r.out, "a\nb\n" + kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(vt::read_file(dir.path("new/b")) == texture(1));

    // Not a directory, or below a missing one: nothing made.
    for (const char* dest : {"plain", "missing/deeper"}) {
        r = run({"-e", "in/p.pvmh", dest});
        EXPECT_EQ(r.out, kCannotEnter) << dest;
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), (Names{"in", "in/p.pvmh", "new", "new/a", "new/b", "plain"}));
}

TEST_F(BorsoloCli, PackThatCannotBeOpened) {
    mkdir("adir");
    for (const char* pack : {"missing.pvmh", "adir"}) {
        vt::RunResult r = run({"-e", pack});
        EXPECT_EQ(r.out, "Impossibile aprire il file " + std::string(pack) + kFailed);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), Names{"adir"});
}

// The saved directory holds at most 255 characters; without a destination
// nothing is saved.
TEST_F(BorsoloCli, LongWorkingDirectory) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "working directory lengths differ under an emulator";
    char* real = realpath(dir.dir().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string base = real;
    free(real);
    for (size_t length : {255, 256, 300}) {
        ASSERT_LT(base.size() + 20, length);
        // Components of at most 100 characters up to the wanted length.
        std::string rel = "L" + std::to_string(length);
        mkdir(rel);
        auto remaining = [&] { return length - (base.size() + 1 + rel.size()); };
        while (remaining() > 102) {
            rel += "/" + std::string(100, 'd');
            mkdir(rel);
        }
        ASSERT_GE(remaining(), 2u);
        rel += "/" + std::string(remaining() - 1, 'e');
        mkdir(rel);
        ASSERT_EQ(base.size() + 1 + rel.size(), length);
        put(rel + "/p.pvmh", gapped_pack({"a"}, 1));
        vt::RunResult r = run({"-e", "p.pvmh", "out"}, dir.path(rel));
        EXPECT_EQ(r.out, length <= 255 ? "a\n" + kSuccess : kNoCwd) << length;
        EXPECT_EQ(r.status, length <= 255 ? 0 : 1) << length;
        EXPECT_EQ(vt::file_exists(dir.path(rel + "/out")), length <= 255) << length;
        r = run({"-e", "p.pvmh"}, dir.path(rel));
        EXPECT_EQ(r.out, "a\n" + kSuccess) << length;
        EXPECT_EQ(r.status, 0);
    }
}

// Wildcards are expanded before the arguments are counted: a second match
// becomes the destination, a third is one argument too many.
TEST_F(BorsoloCli, WildcardArguments) {
    put("a.pvmh", gapped_pack({"from_a"}, 1));
    vt::RunResult r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out, "from_a\n" + kSuccess);
    EXPECT_EQ(r.status, 0);

    put("b.pvmh", gapped_pack({"from_b"}, 1));
    r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out, kCannotEnter);
    EXPECT_EQ(r.status, 1);

    put("c.pvmh", gapped_pack({"from_c"}, 1));
    r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out.substr(0, kUsageHead.size()), kUsageHead);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"a.pvmh", "b.pvmh", "c.pvmh", "from_a"}));
}

// ---- a run never destroys a file the user had ---------------------------------

TEST_F(BorsoloCli, EntryNamedLikeThePackIsRefusedBeforeItIsWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string pack;  // where the pack lies
        std::string out;
    } cases[] = {
        {"its own name", {"-e", "self.pvmh"}, "self.pvmh", "a.pvr\nLa texture self.pvmh coincide con l'archivio self.pvmh"},
        {"a ./ prefix", {"-e", "./self.pvmh"}, "self.pvmh", "a.pvr\nLa texture self.pvmh coincide con l'archivio ./self.pvmh"},
        {"through the destination", {"-e", "out/self.pvmh", "out"}, "out/self.pvmh",
         "a.pvr\nLa texture self.pvmh coincide con l'archivio out/self.pvmh"},
    };
    const std::string pack = make_pack({"a.pvr", "self.pvmh", "b.pvr"}, 3);
    for (const Case& c : cases) {
        start_over();
        ASSERT_EQ(::mkdir(dir.path("out").c_str(), 0755), 0);
        put(c.pack, pack);
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out + kFailed) << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(get(c.pack), pack) << c.what;
        EXPECT_FALSE(exists("b.pvr") || exists("out/b.pvr")) << c.what;
    }
}

TEST_F(BorsoloCli, FailedTextureLeavesTheFileThatWasThere) {
    std::string pack = make_pack({"t0", "t1"}, 2);
    pack.resize(pack.size() - kSlot + 100);  // texture 1 is cut short
    put("p.pvmh", pack);
    put("t1", "the user's own t1");
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "t0\nImpossibile leggere il file t1 dall'archivio" + kFailed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files(), (Names{"p.pvmh", "t0", "t1"}));
    EXPECT_EQ(get("t1"), "the user's own t1");
}


// Each broken pack of tests/broken/ with the exact output and status of
// extracting it into out/, and the textures it leaves there.
TEST_F(BorsoloCli, BrokenPacks) {
    struct Case {
        const char* file;
        int status;
        std::string out;
        Names left;  // in out/
    } cases[] = {
        {"cut_texture.pvmh", 1, "t0\nImpossibile leggere il file t1 dall'archivio" + kFailed, {"t0"}},
        {"data_past_end.pvmh", 1, "Impossibile leggere il file t0 dall'archivio" + kFailed, {}},
        // the name of entry 1 is read from the first texture's bytes
        {"lying_count.pvmh", 1, "t0\nImpossibile leggere il file " + std::string(28, 'A') + " dall'archivio" + kFailed,
         {"t0"}},
        {"negative_count.pvmh", 0, kSuccess, {}},
        {"truncated_count.pvmh", 1, kReadError, {}},
        {"truncated_head.pvmh", 1, kReadError, {}},
        {"truncated_name.pvmh", 1, kReadError, {}},
        {"wrong_magic.pvmh", 1, kNotPvmh, {}},
    };
    Names listed;
    for (const Case& c : cases) {
        listed.push_back(c.file);
        start_over();
        const std::string bytes = vt::broken_bytes(c.file);
        put(c.file, bytes);
        vt::RunResult r = run({"-e", c.file, "out"});
        expect(r, c.out, c.status, c.file);
        EXPECT_EQ(files(), vt::listing_with_out(c.file, c.left)) << c.file;
        EXPECT_EQ(get(c.file), bytes) << c.file;
    }
    EXPECT_EQ(listed, vt::broken_names());  // every broken file has its row
}
}  // namespace
