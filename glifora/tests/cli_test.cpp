// Glifora as a user meets it: exact console bytes, exit statuses and the
// files left behind, for both fonts, both directions and their failures.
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
// "è" reaches a redirected console as the OEM byte 8A.
const std::string kBadFormat = "Il file non \x8A nel giusto formato" + kFailed;

struct Geometry {
    size_t tilemap, raw;
    unsigned w, h;
};
const Geometry kEng24 = {12288, 98304, 16, 16};
const Geometry kFont24 = {25920, 207360, 24, 20};

// Sheet pixel that raw byte i shows: glyph g sits in cell column g mod 24,
// cell row g div 24 of a sheet 24 cells wide.
size_t sheet_pixel(const Geometry& g, size_t i) {
    size_t p = i % g.w, r = (i / g.w) % g.h, glyph = i / (g.w * g.h);
    return (((glyph / 24) * g.h + r) * 24 + (glyph % 24)) * g.w + p;
}

std::string pseudo_random(size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 16);
    }
    return s;
}

struct GliforaCli : vt::CliFixture {
    GliforaCli() : CliFixture("Glifora") {}
};

// The count is checked before the option; any word but -e or -c (in either
// case) is a wrong option.  Neither opens a file.
TEST_F(GliforaCli, WrongCommandLines) {
    put("f.fnt", std::string(12288, '\0'));
    struct Case {
        std::vector<std::string> args;
        const std::string& out;
    } cases[] = {
        {{}, kUsage},
        {{"-e", "f.fnt"}, kUsage},
        {{"-x", "f.fnt"}, kUsage},
        {{"-e", "f.fnt", "f.raw", "x"}, kUsage},
        {{"-x", "f.fnt", "o.raw", "p.raw"}, kUsage},
        {{"-x", "f.fnt", "f.raw"}, kOptions},
        {{"e", "f.fnt", "f.raw"}, kOptions},
        {{"-ec", "f.fnt", "f.raw"}, kOptions},
        {{"", "f.fnt", "o.raw"}, kOptions},
        {{"-", "f.fnt", "o.raw"}, kOptions},
        {{"-cc", "f.fnt", "o.raw"}, kOptions},
        {{"--e", "f.fnt", "o.raw"}, kOptions},
        {{"/e", "f.fnt", "o.raw"}, kOptions},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "'" + a + "' ";
        expect(run(c.args), c.out, 1, line);
    }
    EXPECT_EQ(dir.list(), Names{"f.fnt"});
}

TEST_F(GliforaCli, BothFontsRoundTripInEitherCase) {
    for (size_t length : {12288u, 25920u}) {
        std::string tilemap(length, '\0');
        for (size_t i = 0; i < length; i++) tilemap[i] = (char)(i * 31 + i / 7);
        put("f.fnt", tilemap);
        expect(run({"-E", "f.fnt", "f.raw"}), kSuccess, 0);
        EXPECT_EQ(get("f.raw").size(), length * 8);
        expect(run({"-C", "f.raw", "g.fnt"}), kSuccess, 0);
        EXPECT_EQ(get("g.fnt"), tilemap) << length;
        EXPECT_EQ(dir.list(), (Names{"f.fnt", "f.raw", "g.fnt"}));
    }
}

// Worked examples: a single set bit lands on one raw byte.
TEST_F(GliforaCli, SingleSetBitLandsOnItsRawByte) {
    struct Case {
        Geometry g;
        size_t tile_byte;  // tilemap byte holding 80 (leftmost pixel of its eight)
        size_t raw_byte;   // the one raw byte that becomes FF
    } cases[] = {
        {kEng24, 0, 0},         // sheet pixel 0: glyph 0, row 0, column 0
        {kEng24, 2, 256},       // sheet pixel 16: glyph 1 top left
        {kEng24, 48, 16},       // second pixel row of glyph 0
        {kEng24, 768, 6144},    // sheet row 16: glyph 24 top left
        {kEng24, 12287, 98296}, // last byte: glyph 383, row 15, column 8
        {kFont24, 3, 480},      // sheet pixel 24: glyph 1 top left
        {kFont24, 72, 24},      // 72 bytes a row: row 1 of glyph 0
        {kFont24, 1440, 11520}, // sheet row 20: glyph 24 top left
    };
    for (const Case& c : cases) {
        std::string tile(c.g.tilemap, '\0');
        tile[c.tile_byte] = '\x80';
        put("f.fnt", tile);
        expect(run({"-e", "f.fnt", "f.raw"}), kSuccess, 0);
        std::string expected(c.g.raw, '\0');
        expected[c.raw_byte] = '\xFF';
        EXPECT_TRUE(get("f.raw") == expected) << "tilemap byte " << c.tile_byte;
        EXPECT_EQ(get("f.fnt"), tile) << "the source is never changed";
    }
}

// Every pixel against the mapping, in both geometries and both directions.
TEST_F(GliforaCli, WholeSheetFollowsTheMapping) {
    for (const Geometry& g : {kEng24, kFont24}) {
        std::string tile = pseudo_random(g.tilemap, static_cast<unsigned>(g.tilemap));
        put("font.fnt", tile);
        expect(run({"-e", "font.fnt", "font.raw"}), kSuccess, 0);
        std::string raw = get("font.raw");
        ASSERT_EQ(raw.size(), g.raw);
        size_t wrong = 0;
        for (size_t i = 0; i < g.raw; i++) {
            size_t s = sheet_pixel(g, i);
            bool set = (static_cast<unsigned char>(tile[s / 8]) >> (7 - s % 8)) & 1;
            if (raw[i] != (set ? '\xFF' : '\0')) wrong++;
        }
        EXPECT_EQ(wrong, 0u) << "raw bytes off the mapping, tilemap " << g.tilemap;

        // Back: a raw form with about half its bytes zero, the rest any value.
        std::string edited = pseudo_random(g.raw, 99);
        for (size_t i = 0; i < g.raw; i += 2) edited[i] = (edited[i] & 1) ? edited[i] : '\0';
        std::string expected(g.tilemap, '\0');
        for (size_t i = 0; i < g.raw; i++) {
            size_t s = sheet_pixel(g, i);
            if (edited[i] != '\0') expected[s / 8] = static_cast<char>(expected[s / 8] | (0x80 >> (s % 8)));
        }
        put("edited.raw", edited);
        expect(run({"-c", "edited.raw", "back.fnt"}), kSuccess, 0);
        EXPECT_TRUE(get("back.fnt") == expected) << "tilemap of " << g.tilemap << " bytes";
        EXPECT_EQ(dir.list(), (Names{"back.fnt", "edited.raw", "font.fnt", "font.raw"}));
    }
}

// Any nonzero raw byte is a set pixel; converting back gives FF for it.
TEST_F(GliforaCli, NonzeroRawBytesAreSetPixels) {
    std::string raw(98304, '\0');
    raw[0] = '\x01';     // glyph 0 top left  -> tilemap byte 0, bit 7
    raw[1] = '\x7F';     // its right neighbour -> tilemap byte 0, bit 6
    raw[16] = '\x80';    // glyph 0 row 1     -> tilemap byte 48, bit 7
    raw[256] = '\xFE';   // glyph 1 top left  -> tilemap byte 2, bit 7
    put("in.raw", raw);
    expect(run({"-C", "in.raw", "out.fnt"}), kSuccess, 0);
    std::string tile(12288, '\0');
    tile[0] = '\xC0';
    tile[48] = '\x80';
    tile[2] = '\x80';
    EXPECT_EQ(vt::hex(get("out.fnt").substr(0, 64)), vt::hex(tile.substr(0, 64)));
    EXPECT_TRUE(get("out.fnt") == tile);

    expect(run({"-E", "out.fnt", "again.raw"}), kSuccess, 0);
    std::string expected(98304, '\0');
    for (size_t i : {0, 1, 16, 256}) expected[i] = '\xFF';
    EXPECT_TRUE(get("again.raw") == expected);
}

// A length of neither font for the direction is refused: a new name stays
// absent, a file that was there before stays byte for byte as it was.
TEST_F(GliforaCli, WrongLengthIsRefusedAndLeavesTheDestinationAsItWas) {
    struct Case {
        const char* opt;
        size_t length;
    } cases[] = {
        // the other direction's lengths, one byte off either font, nothing
        {"-e", 98304}, {"-e", 207360}, {"-e", 25921}, {"-E", 12287}, {"-e", 12289}, {"-e", 0},
        {"-c", 12288}, {"-c", 25920},  {"-c", 98305}, {"-C", 207359}, {"-c", 207361}, {"-c", 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.opt) + " " + std::to_string(c.length);
        start_over();
        std::string src = pseudo_random(c.length, 7);
        put("src.bin", src);
        expect(run({c.opt, "src.bin", "new.bin"}), kBadFormat, 1, what);
        EXPECT_EQ(dir.list(), Names{"src.bin"}) << what;
        put("dest.bin", "kept before");
        expect(run({c.opt, "src.bin", "dest.bin"}), kBadFormat, 1, what);
        EXPECT_EQ(dir.list(), (Names{"dest.bin", "src.bin"})) << what;
        EXPECT_EQ(get("dest.bin"), "kept before") << what;
        EXPECT_TRUE(get("src.bin") == src) << what;
    }
}

TEST_F(GliforaCli, FilesAndDirectoriesThatCannotBeOpened) {
    expect(run({"-e", "none.fnt", "f.raw"}), "Impossibile aprire none.fnt\n", 1);
    EXPECT_EQ(dir.list(), Names{});

    put("f.fnt", std::string(12288, '\0'));
    ASSERT_EQ(::mkdir(dir.path("sub").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-e", "f.fnt", "nodir/f.raw"}, "Impossibile aprire nodir/f.raw\n"},
        // the source is opened first
        {{"-c", "missing.raw", "nodir/o.fnt"}, "Impossibile aprire missing.raw\n"},
        {{"-e", "sub", "o.raw"}, "Impossibile aprire sub\n"},
        {{"-e", "f.fnt", "sub"}, "Impossibile aprire sub\n"},
    };
    for (const Case& c : cases) {
        expect(run(c.args), c.out, 1, c.args[1] + " " + c.args[2]);
        EXPECT_EQ(dir.list(), (Names{"f.fnt", "sub"}));
    }
}

TEST_F(GliforaCli, DestinationThatIsTheSourceIsRefused) {
    put("f.fnt", std::string(12288, '\x42'));
    for (const char* dest : {"f.fnt", "./f.fnt"})
        expect(run({"-e", "f.fnt", dest}),
               "La destinazione " + std::string(dest) + " coincide con l'origine - Operazione non riuscita\n", 1);
    EXPECT_EQ(get("f.fnt"), std::string(12288, '\x42'));
    EXPECT_EQ(dir.list(), Names{"f.fnt"});
}

TEST_F(GliforaCli, WriteFailureIsReported) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("f.fnt", std::string(25920, '\x0F'));
    put("f.raw", std::string(98304, '\xFF'));
    for (const char* option : {"-e", "-c"}) {
        expect(run({option, option[1] == 'e' ? "f.fnt" : "f.raw", "/dev/full"}),
               "Impossibile scrivere il file /dev/full" + kFailed, 1, option);
        struct stat st;
        ASSERT_EQ(stat("/dev/full", &st), 0) << "the device must never be deleted";
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(dir.list(), (Names{"f.fnt", "f.raw"}));
}

// Wildcards are expanded before the arguments are counted.
TEST_F(GliforaCli, WildcardArgumentsCountAsTheNamesTheyMatch) {
    put("one.fnt", std::string(12288, '\0'));
    expect(run({"-e", "*.fnt", "o.raw"}), kSuccess, 0);
    EXPECT_EQ(get("o.raw").size(), 98304u);

    put("two.fnt", std::string(12288, '\0'));
    expect(run({"-e", "*.fnt", "p.raw"}), kUsage, 1);
    EXPECT_EQ(dir.list(), (Names{"o.raw", "one.fnt", "two.fnt"}));
}

// An existing destination is replaced; it keeps its mode, and another hard
// link of the old file keeps the old content.
TEST_F(GliforaCli, ExistingDestinationIsReplaced) {
    put("f.raw", std::string(98304, '\xFF'));
    put("f.fnt", std::string(30000, 'x'));
    ASSERT_EQ(::link(dir.path("f.fnt").c_str(), dir.path("old.fnt").c_str()), 0);
    bool modes = getenv("VEST_RUN_PREFIX") == nullptr;  // Windows files have no POSIX mode
    if (modes) {
        ASSERT_EQ(::chmod(dir.path("f.fnt").c_str(), 0640), 0);
    }
    expect(run({"-c", "f.raw", "f.fnt"}), kSuccess, 0);
    EXPECT_TRUE(get("f.fnt") == std::string(12288, '\xFF'));
    EXPECT_TRUE(get("old.fnt") == std::string(30000, 'x'));
    struct stat st;
    ASSERT_EQ(::stat(dir.path("f.fnt").c_str(), &st), 0);
    if (modes) {
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(dir.list(), (Names{"f.fnt", "f.raw", "old.fnt"}));
}

// Every file of the broken-font folder, in both directions: its exact
// message and status, the source unchanged and no destination left.
TEST_F(GliforaCli, BrokenFontsGiveTheirResult) {
    struct Case {
        const char* file;
        std::string out;
        int status;
    } cases[] = {
        {"empty.fnt", kBadFormat, 1},
        {"eng24-one-short.fnt", kBadFormat, 1},
        {"eng24-one-long.fnt", kBadFormat, 1},
        {"24-one-short.fnt", kBadFormat, 1},
        {"24-one-long.fnt", kBadFormat, 1},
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
            EXPECT_EQ(dir.list(), Names{c.file}) << c.file;
            EXPECT_TRUE(get(c.file) == in) << c.file;
        }
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) present.insert(entry.path().filename().string());
    EXPECT_EQ(present, listed) << "every broken file needs its expected result here";
}

}  // namespace
