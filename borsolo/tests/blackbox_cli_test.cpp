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

#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

// The usage text up to its credits block, which ends it after an empty line.
const std::string kUsageHead =
    "PVMH Vestria 2 file extractor 0.1beta by Quon - USO:\n"
    "Borsolo -e archivio [destinazione]   (estrae i file in un archivio)\n"
    "\n";
const std::string kSuccess = "PVMH Vestria 2 file extractor 0.1beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
// "è" reaches a redirected console as the OEM byte 8A.
const std::string kNotPvmh = "Il file non \x8A un archivio PVMH di Vestria 2" + kFailed;
const std::string kReadError = "Errore di lettura nell'archivio" + kFailed;
const std::string kCannotEnter = "Impossibile entrare nella directory destinazione" + kFailed;
const std::string kNoCwd = "Impossibile ottenere la directory corrente" + kFailed;

constexpr size_t kTexture = 6160;
constexpr size_t kSlot = 6176;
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
std::string make_pack(const std::vector<std::string>& names, uint32_t count, size_t gap = 0) {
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

struct BorsoloBlackboxCli : vt::CliFixture {
    BorsoloBlackboxCli() : CliFixture("Borsolo") {}
    void mkdir(const std::string& name) { ASSERT_EQ(::mkdir(dir.path(name).c_str(), 0755), 0); }
};

// Each texture is the first 6160 bytes of its 6176-byte slot, the slots
// from 8 + H even where H leaves a gap after the entry table; bytes 8-9,
// the rest of each entry and the gap are not read.
TEST_F(BorsoloBlackboxCli, ExtractsEveryTextureByItsName) {
    // The name ends at its first NUL; an older, longer "gamma" is emptied.
    put("p.pvmh", make_pack({"alpha.pvr", "beta.pvr", std::string("gamma\0delta", 11)}, 3, 100));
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
TEST_F(BorsoloBlackboxCli, HeaderAndEntryTableFailures) {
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
TEST_F(BorsoloBlackboxCli, DataEndingInsideATexture) {
    const std::string full = make_pack({"t0", "t1", "t2"}, 3);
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
TEST_F(BorsoloBlackboxCli, DeviceNamedByAnEntryIsNeverDeleted) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs Linux device files";
    // Character devices 1,7 (always full) and 1,3 (takes everything).
    if (::mknod(dir.path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        ::mknod(dir.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make device files here";
    put("p.pvmh", make_pack({"ok", "full"}, 2));
    vt::RunResult r = run({"-e", "p.pvmh"});
    EXPECT_EQ(r.out, "ok\nImpossibile scrivere il file full" + kFailed);
    EXPECT_EQ(r.status, 1);

    std::string cut = make_pack({"null"}, 1);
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

TEST_F(BorsoloBlackboxCli, DestinationDirectory) {
    mkdir("in");
    put("in/p.pvmh", make_pack({"a", "b"}, 2));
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

TEST_F(BorsoloBlackboxCli, PackThatCannotBeOpened) {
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
TEST_F(BorsoloBlackboxCli, LongWorkingDirectory) {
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
        put(rel + "/p.pvmh", make_pack({"a"}, 1));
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
TEST_F(BorsoloBlackboxCli, WildcardArguments) {
    put("a.pvmh", make_pack({"from_a"}, 1));
    vt::RunResult r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out, "from_a\n" + kSuccess);
    EXPECT_EQ(r.status, 0);

    put("b.pvmh", make_pack({"from_b"}, 1));
    r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out, kCannotEnter);
    EXPECT_EQ(r.status, 1);

    put("c.pvmh", make_pack({"from_c"}, 1));
    r = run({"-e", "*.pvmh"});
    EXPECT_EQ(r.out.substr(0, kUsageHead.size()), kUsageHead);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.list(), (Names{"a.pvmh", "b.pvmh", "c.pvmh", "from_a"}));
}

}  // namespace
