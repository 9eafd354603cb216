// Glifora as a user meets it: exact console bytes, exit statuses and the
// files left behind, for both fonts, both directions and their failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using Names = std::vector<std::string>;

// The usage text up to its credits block, which ends it after an empty line.
const std::string kUsageHead =
    "Vestria 2 font decoder 0.2 by Quon - USO:\n"
    "Glifora -e origine destinazione.raw   (converte in raw)\n"
    "Glifora -c origine.raw destinazione   (converte in tilemap)\n"
    "\n"
    "Dimensione RAW: 256x384 per eng24.fnt, 480x432 per 24.fnt\n"
    "\n";
const std::string kOptions = "Le opzioni sono:\n-e (converte in raw)\n-c per (converte in tilemap)\n";
const std::string kSuccess = "Vestria 2 font decoder 0.2 by Quon - Operazione riuscita\n";
// "è" reaches a redirected console as the OEM byte 8A.
const std::string kBadFormat = "Il file non \x8A nel giusto formato - Operazione non riuscita\n";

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

struct GliforaBlackboxCli : vt::CliFixture {
    GliforaBlackboxCli() : CliFixture("Glifora") {}
    void expect_usage(const vt::RunResult& r) {
        EXPECT_EQ(r.status, 1);
        ASSERT_GT(r.out.size(), kUsageHead.size());
        EXPECT_EQ(r.out.substr(0, kUsageHead.size()), kUsageHead);
        EXPECT_EQ(r.out.back(), '\n');
    }
};

// The count is checked before the option; any word but -e or -c (in either
// case) is a wrong option.  Neither opens a file.
TEST_F(GliforaBlackboxCli, CountBeforeOptionThenOptionWord) {
    put("f.fnt", std::string(12288, '\0'));
    expect_usage(run({"-x", "f.fnt"}));
    expect_usage(run({"-x", "f.fnt", "o.raw", "p.raw"}));
    for (const char* opt : {"", "-", "-cc", "--e", "/e"}) {
        vt::RunResult r = run({opt, "f.fnt", "o.raw"});
        EXPECT_EQ(r.out, kOptions) << "option '" << opt << "'";
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.list(), Names{"f.fnt"});
}

// Worked examples: a single set bit lands on one raw byte.
TEST_F(GliforaBlackboxCli, SingleSetBitLandsOnItsRawByte) {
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
        vt::RunResult r = run({"-e", "f.fnt", "f.raw"});
        EXPECT_EQ(r.out, kSuccess);
        EXPECT_EQ(r.status, 0);
        std::string expected(c.g.raw, '\0');
        expected[c.raw_byte] = '\xFF';
        EXPECT_TRUE(get("f.raw") == expected) << "tilemap byte " << c.tile_byte;
        EXPECT_EQ(get("f.fnt"), tile) << "the source is never changed";
    }
}

// Every pixel against the mapping, in both geometries and both directions.
TEST_F(GliforaBlackboxCli, WholeSheetFollowsTheMapping) {
    for (const Geometry& g : {kEng24, kFont24}) {
        std::string tile = pseudo_random(g.tilemap, static_cast<unsigned>(g.tilemap));
        put("font.fnt", tile);
        vt::RunResult r = run({"-e", "font.fnt", "font.raw"});
        EXPECT_EQ(r.out, kSuccess);
        EXPECT_EQ(r.status, 0);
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
        r = run({"-c", "edited.raw", "back.fnt"});
        EXPECT_EQ(r.out, kSuccess);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(get("back.fnt") == expected) << "tilemap of " << g.tilemap << " bytes";
        EXPECT_EQ(dir.list(), (Names{"back.fnt", "edited.raw", "font.fnt", "font.raw"}));
    }
}

// Any nonzero raw byte is a set pixel; converting back gives FF for it.
TEST_F(GliforaBlackboxCli, NonzeroRawBytesAreSetPixels) {
    std::string raw(98304, '\0');
    raw[0] = '\x01';     // glyph 0 top left  -> tilemap byte 0, bit 7
    raw[1] = '\x7F';     // its right neighbour -> tilemap byte 0, bit 6
    raw[16] = '\x80';    // glyph 0 row 1     -> tilemap byte 48, bit 7
    raw[256] = '\xFE';   // glyph 1 top left  -> tilemap byte 2, bit 7
    put("in.raw", raw);
    vt::RunResult r = run({"-C", "in.raw", "out.fnt"});
    EXPECT_EQ(r.out, kSuccess);
    EXPECT_EQ(r.status, 0);
    std::string tile(12288, '\0');
    tile[0] = '\xC0';
    tile[48] = '\x80';
    tile[2] = '\x80';
    EXPECT_EQ(vt::hex(get("out.fnt").substr(0, 64)), vt::hex(tile.substr(0, 64)));
    EXPECT_TRUE(get("out.fnt") == tile);

    r = run({"-E", "out.fnt", "again.raw"});
    EXPECT_EQ(r.out, kSuccess);
    EXPECT_EQ(r.status, 0);
    std::string expected(98304, '\0');
    for (size_t i : {0, 1, 16, 256}) expected[i] = '\xFF';
    EXPECT_TRUE(get("again.raw") == expected);
}

// A length of neither font for the direction is refused; the destination,
// even one that was there before, is not left behind.
TEST_F(GliforaBlackboxCli, WrongLengthIsRefusedAndLeavesNoDestination) {
    struct Case {
        const char* opt;
        size_t length;
    } cases[] = {
        // the other direction's lengths, and one byte off either font
        {"-e", 98304}, {"-e", 207360}, {"-e", 25921}, {"-E", 12287},
        {"-c", 12288}, {"-c", 25920},  {"-c", 98305}, {"-C", 207359},
    };
    for (const Case& c : cases) {
        std::string src = pseudo_random(c.length, 7);
        put("src.bin", src);
        put("dest.bin", "kept before");
        vt::RunResult r = run({c.opt, "src.bin", "dest.bin"});
        EXPECT_EQ(r.out, kBadFormat) << c.opt << " " << c.length;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), Names{"src.bin"}) << c.opt << " " << c.length;
        EXPECT_TRUE(get("src.bin") == src);
    }
}

TEST_F(GliforaBlackboxCli, DirectoriesCannotBeOpenedAndTheSourceComesFirst) {
    put("f.fnt", std::string(12288, '\0'));
    ASSERT_EQ(::mkdir(dir.path("sub").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-c", "missing.raw", "nodir/o.fnt"}, "Impossibile aprire missing.raw\n"},
        {{"-e", "sub", "o.raw"}, "Impossibile aprire sub\n"},
        {{"-e", "f.fnt", "sub"}, "Impossibile aprire sub\n"},
    };
    for (const Case& c : cases) {
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), (Names{"f.fnt", "sub"}));
    }
}

// Wildcards are expanded before the arguments are counted.
TEST_F(GliforaBlackboxCli, WildcardArgumentsCountAsTheNamesTheyMatch) {
    put("one.fnt", std::string(12288, '\0'));
    vt::RunResult r = run({"-e", "*.fnt", "o.raw"});
    EXPECT_EQ(r.out, kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(vt::read_file(dir.path("o.raw")).size(), 98304u);

    put("two.fnt", std::string(12288, '\0'));
    r = run({"-e", "*.fnt", "p.raw"});
    expect_usage(r);
    EXPECT_EQ(dir.list(), (Names{"o.raw", "one.fnt", "two.fnt"}));
}

// An existing destination is emptied and rewritten.
TEST_F(GliforaBlackboxCli, ExistingDestinationIsReplaced) {
    put("f.raw", std::string(98304, '\xFF'));
    put("f.fnt", std::string(30000, 'x'));
    vt::RunResult r = run({"-c", "f.raw", "f.fnt"});
    EXPECT_EQ(r.out, kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(get("f.fnt") == std::string(12288, '\xFF'));
}

}  // namespace
