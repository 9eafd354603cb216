// What a program of the suite receives as its command line: the wildcard
// arguments expanded before it counts them by the platform layer, in
// ascending name order on every system.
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
        // A member list given as a pattern, as in "-c out.afs 0*".
        {{"-c", "out.afs", "0*"}, {"-c", "out.afs", "01", "02", "03", "0b"}},
        {{"?2", "0?"}, {"02", "01", "02", "03", "0b"}},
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
        vt::RunResult r = vt::run_tool("vest_args_probe", c.args, d.dir());
        std::string typed;
        for (const std::string& a : c.args) typed += " " + a;
        EXPECT_EQ(r.out, expected_output(c.seen)) << "typed:" << typed;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
