// Both ways with the widespread command-line encoder, where it is installed:
// its deltas decode with ours, ours with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files.h"
#include "vcdiff_fixture.h"

namespace {

// The shell's own lookup gives status 0 only when the command is found; its output is thrown away.
bool have_peer() { return std::system("command -v xdelta3 >/dev/null 2>&1") == 0; }

// Keeps spaces and shell signs in a path literal. The path must hold no single quote, which would
// end the quoting.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

class VcdiffInterop : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no case below has to ask for the
        // peer itself.
        if (!have_peer()) GTEST_SKIP() << "xdelta3 is not on PATH: the interoperability cases need it";
    }
    vt::ScratchDir dir_;
};

struct Pair {
    const char* name;
    std::string source, target;
};

std::vector<Pair> pairs() {
    std::string base = vd::sample_bytes(300000, 11);
    std::string edited = base;
    // The new text is 30 bytes long, like the text it replaces, so everything after each of the 34
    // edits keeps its position.
    for (size_t i = 1000; i + 50 < edited.size(); i += 9000) edited.replace(i, 30, "tradotto, testo nuovo in mezzo");
    // Two full windows and a short third.
    std::string big = vd::sample_bytes(kVcdWindow * 2 + 12345, 12);
    // Eight bytes go in and none come out, so the rest of the target lies 8 further than in the
    // source, across window borders. big must reach 5000000 bytes, or substr throws.
    std::string big_edited = big.substr(0, 5000000) + "INSERITO" + big.substr(5000000);
    return {
        {"empty_target", base, ""},
        {"empty_source", "", base},
        {"identical", base, base},
        {"edited", base, edited},
        {"all_new", base, vd::sample_bytes(200000, 13)},
        {"several_windows", big, big_edited},
    };
}

TEST_F(VcdiffInterop, OurDeltasDecodeWithThePeer) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        vt::write_file(dir_.path("source"), p.source);
        vt::write_file(dir_.path("delta"), vd::encode(p.source, p.target));
        std::string cmd = "xdelta3 -d -f -s " + quoted(dir_.path("source")) + " " + quoted(dir_.path("delta")) + " " +
                          quoted(dir_.path("out"));
        // The pairs share the same file names: -f lets the peer overwrite the last pair's output,
        // and stopping here keeps a stale file from being compared.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // Compared as a bool, so that a mismatch does not print megabytes of both strings.
        EXPECT_TRUE(vt::read_file(dir_.path("out")) == p.target);
    }
}

TEST_F(VcdiffInterop, PeerDeltasDecodeWithOurs) {
    // The level carries its own trailing space, as it is pasted straight before "-s".
    for (const char* level : {"", "-9 "}) {
        for (const Pair& p : pairs()) {
            SCOPED_TRACE(std::string(p.name) + " " + level);
            vt::write_file(dir_.path("source"), p.source);
            vt::write_file(dir_.path("target"), p.target);
            // "-S none" turns off secondary compression, which our decoder refuses.
            std::string cmd = std::string("xdelta3 -e -f -S none ") + level + "-s " + quoted(dir_.path("source")) + " " +
                              quoted(dir_.path("target")) + " " + quoted(dir_.path("delta"));
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
            std::string out, why;
            ASSERT_EQ(vd::decode(p.source, vt::read_file(dir_.path("delta")), &out, &why), 0) << why;
            EXPECT_TRUE(out == p.target);
        }
    }
}

TEST_F(VcdiffInterop, SecondaryCompressionIsNamed) {
    std::string base = vd::sample_bytes(100000, 14);
    vt::write_file(dir_.path("source"), base);
    // The same bytes turned round by 500.
    vt::write_file(dir_.path("target"), base.substr(500) + base.substr(0, 500));
    std::string cmd = "xdelta3 -e -f -S djw -s " + quoted(dir_.path("source")) + " " + quoted(dir_.path("target")) + " " +
                      quoted(dir_.path("delta"));
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string out, why;
    EXPECT_EQ(vd::decode(base, vt::read_file(dir_.path("delta")), &out, &why), -1);
    // Only the start of the reason is looked for, so the test does not depend on the compressor's
    // code number.
    EXPECT_NE(why.find("compressione secondaria"), std::string::npos) << why;
}

}  // namespace
