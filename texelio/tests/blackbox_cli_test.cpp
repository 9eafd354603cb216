// Whole-program cases of Texelio on headers built byte by byte: width and
// height are whole 16-bit fields, and a header without tags is carried over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using vt::hex;
using Names = std::vector<std::string>;

const std::string kFailed = " - Operazione non riuscita\n";

std::string success(int side) {
    return "Immagine " + std::to_string(side) + "x" + std::to_string(side) +
           " + 32byte header\nVestria 2 graphic converter 0.1beta3 by Quon - Operazione riuscita\n";
}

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

struct TexelioBlackboxCli : vt::CliFixture {
    TexelioBlackboxCli() : CliFixture("Texelio") {}
};

// Fields equal in their low byte only are not square; a side whose low
// byte is 0 is not the side 0.
TEST_F(TexelioBlackboxCli, HighByteOfWidthAndHeightCounts) {
    struct Case {
        const char* what;
        uint16_t width, height;
        std::string out;
    };
    const Case cases[] = {
        // 02 01 against 02 02
        {"0x0102 by 0x0202", 0x0102, 0x0202, "Il file non \x8A ancora supportato" + kFailed},
        // 00 01 against 00 00
        {"0x0100 by 0x0000", 0x0100, 0x0000, "Il file non \x8A ancora supportato" + kFailed},
    };
    for (const Case& c : cases) {
        const std::string in = header(c.width, c.height) + std::string(64, 'x');
        put("in.pvr", in);
        vt::RunResult r = run({"-e", "in.pvr", "out.raw"});
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(dir.list(), Names{"in.pvr"}) << c.what;
    }

    // 00 01 twice: side 256, converted and named in full
    std::string data(256 * 256, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 31 + (i >> 8));
    const std::string in = header(0x0100, 0x0100) + data;
    put("big.pvr", in);
    vt::RunResult r = run({"-e", "big.pvr", "big.raw"});
    EXPECT_EQ(r.out, success(256));
    EXPECT_EQ(r.status, 0);
    const std::string raw = get("big.raw");
    ASSERT_EQ(raw.size(), in.size());
    EXPECT_EQ(hex(raw.substr(0, 32)), hex(in.substr(0, 32))) << "header carried over without tags";
    // texel (x=1, y=0) is twiddled index 2; (x=0, y=1) index 1
    EXPECT_EQ(raw[32 + 1], data[2]);
    EXPECT_EQ(raw[32 + 256], data[1]);
    r = run({"-c", "big.raw", "back.pvr"});
    EXPECT_EQ(r.out, success(256));
    EXPECT_TRUE(get("back.pvr") == in);
}

}  // namespace
