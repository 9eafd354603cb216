// Texelio as a user meets it: exact console bytes, exit statuses and the
// files left behind, for both directions, refused textures and broken files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"
#include "texture.h"

namespace {

using texelio_test::counting;
using texelio_test::texture;
using vt::hex;
using Names = std::vector<std::string>;

const std::string kUsage =
    "Vestria 2 graphic converter 0.1beta3 by Quon - USO:\n"
    "Texelio -e origine.pvr destinazione.raw  (converte in raw)\n"
    "Texelio -c origine.raw destinzaione.pvr  (converte in pvr)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kFailed = " - Operazione non riuscita\n";
// "è" reaches a redirected console as the OEM byte 8A.
const std::string kUnsupported = "Il file non \x8A ancora supportato" + kFailed;
const std::string kZeroSide = "Il file specifica una dimesione 0x0" + kFailed;

std::string success(int side) {
    return "Immagine " + std::to_string(side) + "x" + std::to_string(side) +
           " + 32byte header\nVestria 2 graphic converter 0.1beta3 by Quon - Operazione riuscita\n";
}

std::string cannot_read(const std::string& name) { return "Impossibile leggere il file " + name + kFailed; }

// 32 header bytes with no tag at all: offsets 0-27 hold 0x80 + i, then
// width at 28 and height at 30, 16-bit little-endian.
std::string header(uint16_t width, uint16_t height) {
    std::string h;
    for (int i = 0; i < 28; ++i) h += char(0x80 + i);
    h += char(width & 0xFF);
    h += char(width >> 8);
    h += char(height & 0xFF);
    h += char(height >> 8);
    return h;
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
    for (const auto& args : lines) expect(run(args), kUsage, 1);
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, ConvertsBothWaysInEitherCase) {
    put("a.pvr", texture(2, 2, "ABCD"));
    for (const char* option : {"-e", "-E"}) {
        expect(run({option, "a.pvr", "a.raw"}), success(2), 0, option);
        EXPECT_EQ(get("a.raw"), texture(2, 2, "ACBD"));
    }
    for (const char* option : {"-c", "-C"}) {
        expect(run({option, "a.raw", "b.pvr"}), success(2), 0, option);
        EXPECT_EQ(get("b.pvr"), get("a.pvr"));
    }
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "a.raw", "b.pvr"}));
}

TEST_F(TexelioCli, RoundTripOfALargerTextureWithATail) {
    std::string stored = texture(128, 128, counting(128 * 128) + "tail");
    put("t.pvr", stored);
    expect(run({"-e", "t.pvr", "t.raw"}), success(128), 0);
    EXPECT_EQ(get("t.raw").size(), stored.size());
    expect(run({"-c", "t.raw", "u.pvr"}), success(128), 0);
    EXPECT_EQ(get("u.pvr"), stored);
}

// Fields equal in their low byte only are not square; a side whose low
// byte is 0 is not the side 0; a header without tags is carried over.
TEST_F(TexelioCli, HighByteOfWidthAndHeightCounts) {
    for (uint16_t width : {0x0102, 0x0100}) {
        uint16_t height = width == 0x0102 ? 0x0202 : 0x0000;
        put("in.pvr", header(width, height) + std::string(64, 'x'));
        expect(run({"-e", "in.pvr", "out.raw"}), kUnsupported, 2, hex(header(width, height).substr(28)));
        EXPECT_EQ(dir.list(), Names{"in.pvr"});
    }

    // 00 01 twice: side 256, converted and named in full
    std::string data(256 * 256, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 31 + (i >> 8));
    const std::string in = header(0x0100, 0x0100) + data;
    put("big.pvr", in);
    expect(run({"-e", "big.pvr", "big.raw"}), success(256), 0);
    const std::string raw = get("big.raw");
    ASSERT_EQ(raw.size(), in.size());
    EXPECT_EQ(hex(raw.substr(0, 32)), hex(in.substr(0, 32))) << "header carried over without tags";
    // texel (x=1, y=0) is twiddled index 2; (x=0, y=1) index 1
    EXPECT_EQ(raw[32 + 1], data[2]);
    EXPECT_EQ(raw[32 + 256], data[1]);
    expect(run({"-c", "big.raw", "back.pvr"}), success(256), 0);
    EXPECT_TRUE(get("back.pvr") == in);
}

// A refused texture leaves a new name absent and a file that was there
// before byte for byte as it was, in both directions.
TEST_F(TexelioCli, RefusedTexturesLeaveTheDestinationAsItWas) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"not square", texture(64, 32, counting(64 * 32)), kUnsupported},
        {"side 0", texture(0, 0, ""), kZeroSide},
        {"side 12", texture(12, 12, counting(144)), kUnsupported},
        {"negative side", texture(0xFFF0, 0xFFF0, counting(64)), kUnsupported},
        {"short header", std::string(31, '\0'), cannot_read("in.pvr")},
        {"missing texels", texture(4, 4, counting(15)), cannot_read("in.pvr")},
    };
    const std::string older = texture(2, 2, "an older file of that name");
    for (const Case& c : cases) {
        for (const char* option : {"-e", "-c"}) {
            start_over();
            put("in.pvr", c.in);
            expect(run({option, "in.pvr", "new.raw"}), c.out, 2, c.what);
            EXPECT_EQ(dir.list(), Names{"in.pvr"}) << c.what;
            put("out.raw", older);
            expect(run({option, "in.pvr", "out.raw"}), c.out, 2, c.what);
            EXPECT_EQ(dir.list(), (Names{"in.pvr", "out.raw"})) << c.what;
            EXPECT_TRUE(get("out.raw") == older) << c.what << " " << option;
            EXPECT_EQ(get("in.pvr"), c.in) << c.what;
        }
    }
}

// A replaced texture keeps the mode of the file it replaces; another hard
// link of the old file keeps the old content.
TEST_F(TexelioCli, ReplacedDestinationKeepsItsModeAndOtherLinksTheOldContent) {
    put("a.pvr", texture(2, 2, "ABCD"));
    put("a.raw", "older");
    ASSERT_EQ(::link(dir.path("a.raw").c_str(), dir.path("link.raw").c_str()), 0);
    bool modes = getenv("VEST_RUN_PREFIX") == nullptr;  // Windows files have no POSIX mode
    if (modes) {
        ASSERT_EQ(::chmod(dir.path("a.raw").c_str(), 0640), 0);
    }
    expect(run({"-e", "a.pvr", "a.raw"}), success(2), 0);
    EXPECT_EQ(get("a.raw"), texture(2, 2, "ACBD"));
    EXPECT_EQ(get("link.raw"), "older");
    struct stat st;
    ASSERT_EQ(::stat(dir.path("a.raw").c_str(), &st), 0);
    if (modes) {
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "a.raw", "link.raw"}));
}

TEST_F(TexelioCli, FilesThatCannotBeOpened) {
    expect(run({"-e", "none.pvr", "out.raw"}), "Impossibile aprire none.pvr\n", 2);
    EXPECT_EQ(dir.list(), Names{});

    put("a.pvr", texture(2, 2, "ABCD"));
    expect(run({"-e", "a.pvr", "nodir/out.raw"}), "Impossibile aprire nodir/out.raw\n", 2);
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, DestinationThatIsTheSourceIsRefused) {
    std::string in = texture(2, 2, "ABCD");
    put("a.pvr", in);
    for (const char* dest : {"a.pvr", "./a.pvr"})
        expect(run({"-e", "a.pvr", dest}),
               "La destinazione " + std::string(dest) + " coincide con l'origine - Operazione non riuscita\n", 2);
    EXPECT_EQ(get("a.pvr"), in);
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, WriteFailureIsReported) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    // both a small texture (caught when the stream is closed) and one larger
    // than any stream buffer (caught by the write itself)
    for (int side : {2, 256}) {
        put("a.pvr", texture(side, side, counting((size_t)side * side)));
        for (const char* option : {"-e", "-c"}) {
            expect(run({option, "a.pvr", "/dev/full"}), "Impossibile scrivere il file /dev/full" + kFailed, 2,
                   std::to_string(side) + option);
            struct stat st;
            ASSERT_EQ(stat("/dev/full", &st), 0) << "the device must never be deleted";
            EXPECT_TRUE(S_ISCHR(st.st_mode));
        }
    }
    EXPECT_EQ(dir.list(), Names{"a.pvr"});
}

TEST_F(TexelioCli, WildcardsAreExpandedBeforeCounting) {
    put("a.pvr", texture(2, 2, "ABCD"));
    expect(run({"-e", "*.pvr", "a.raw"}), success(2), 0);
    put("b.pvr", texture(2, 2, "ABCD"));
    expect(run({"-e", "*.pvr", "c.raw"}), kUsage, 1);  // two names: four arguments
    EXPECT_EQ(dir.list(), (Names{"a.pvr", "a.raw", "b.pvr"}));
}

// Every file of the broken-texture folder, in both directions: its exact
// message and status, the source unchanged and no destination left.
TEST_F(TexelioCli, BrokenTexturesGiveTheirResult) {
    struct Case {
        const char* file;
        std::string out;
        int status;
    } cases[] = {
        {"empty.pvr", cannot_read("empty.pvr"), 2},
        {"header-cut.pvr", cannot_read("header-cut.pvr"), 2},
        {"header-31-bytes.pvr", cannot_read("header-31-bytes.pvr"), 2},
        {"not-square.pvr", kUnsupported, 2},
        {"high-byte-differs.pvr", kUnsupported, 2},
        {"side-12.pvr", kUnsupported, 2},
        {"side-negative.pvr", kUnsupported, 2},
        {"side-zero.pvr", kZeroSide, 2},
        {"data-short.pvr", cannot_read("data-short.pvr"), 2},
        {"side-lies-256.pvr", cannot_read("side-lies-256.pvr"), 2},
        // the length field is never read: the texture converts
        {"length-field-lies.pvr", success(4), 0},
    };
    const std::string folder = VEST_BROKEN_DIR;
    std::set<std::string> listed;
    for (const Case& c : cases) {
        listed.insert(c.file);
        const std::string in = vt::read_file(folder + "/" + c.file);
        for (const char* option : {"-e", "-c"}) {
            start_over();
            put(c.file, in);
            expect(run({option, c.file, "out"}), c.out, c.status, std::string(c.file) + " " + option);
            const Names left = c.status == 0 ? Names{c.file, "out"} : Names{c.file};
            EXPECT_EQ(dir.list(), left) << c.file;
            EXPECT_TRUE(get(c.file) == in) << c.file;
        }
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) present.insert(entry.path().filename().string());
    EXPECT_EQ(present, listed) << "every broken file needs its expected result here";
}

}  // namespace
