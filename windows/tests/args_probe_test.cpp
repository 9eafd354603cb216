// What a program of the suite receives as its command line: the wildcard
// arguments expanded before it counts them by the platform layer, in
// name order on every system: runs of digits by their value, then by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "platform.h"
#include "run_tool.h"

namespace {

struct ArgsCase {
    std::vector<std::string> args;
    std::vector<std::string> seen;
};

std::string expected_output(const std::vector<std::string>& seen) {
    std::string out = std::to_string(seen.size()) + "\n";
    for (const std::string& a : seen) out += a + "\n";
    return out + "\x8A\n";  // the probe's "è" in the console's code page
}

TEST(PlatformCli, WildcardArgumentsBecomeTheSortedNamesTheyMatch) {
    const ArgsCase cases[] = {
        // A member list given as a pattern, as in "-c out.afs 0*"; the run
        // "0" of "0b" is worth less than "01".
        {{"-c", "out.afs", "0*"}, {"-c", "out.afs", "0b", "01", "02", "03"}},
        {{"?2", "0?"}, {"02", "0b", "01", "02", "03"}},
        // No match: the pattern reaches the program as typed.
        {{"-e", "z*", "none?"}, {"-e", "z*", "none?"}},
        {{"sub/*"}, {"sub/a1", "sub/b2"}},
        {{"-E", "plain", "0b"}, {"-E", "plain", "0b"}},
        {{}, {}},
    };
    for (const ArgsCase& c : cases) {
        vt::ScratchDir d;
        // Created out of order, so an unsorted directory listing shows.
        for (const char* n : {"03", "0b", "01", "02", "x1"}) vt::write_file(d.path(n), "");
        ASSERT_EQ(plat_mkdir(d.path("sub").c_str()), 0);
        vt::write_file(d.path("sub/b2"), "");
        vt::write_file(d.path("sub/a1"), "");
        vt::RunResult r = vt::run_helper("vest_args_probe", c.args, d.dir());
        std::string typed;
        for (const std::string& a : c.args) typed += " " + a;
        EXPECT_EQ(r.out, expected_output(c.seen)) << "typed:" << typed;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

TEST(PlatformCli, NumberedNamesComeInTheOrderOfTheirNumbers) {
    // Members as "Arcolet -e" names them, two digits growing to three.
    vt::ScratchDir d;
    ASSERT_EQ(plat_mkdir(d.path("m").c_str()), 0);
    std::vector<std::string> seen = {"-c", "new.afs"};
    for (int i = 120; i >= 1; i--) vt::write_file(d.path("m/" + std::string(i < 10 ? "0" : "") + std::to_string(i)), "");
    for (int i = 1; i <= 120; i++) seen.push_back("m/" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    vt::RunResult r = vt::run_helper("vest_args_probe", {"-c", "new.afs", "m/*"}, d.dir());
    EXPECT_EQ(r.out, expected_output(seen));
    EXPECT_EQ(r.status, 0);
}

}  // namespace
