// Game names that differ only by letter case: listed by the manifest's
// check where the system tells case apart, and a destination that ignores
// case refused before anything is written, whatever the system.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "case_twins.h"
#include "destination.h"
#include "files.h"
#include "manifest_check.h"
#include "pool.h"

namespace fs = std::filesystem;

namespace {

// Starts with a space because it follows the second name of the pair directly.
const char* const kTwinMessage = " solo per maiuscole e minuscole, che qui non si distinguono";

// The name is the one in the game, the path the one in the work folder. They differ for twins, as
// with a.bin kept at _a.bin, so that the paths do not collide even where case is ignored.
Node plain_file(const std::string& name, const std::string& path) {
    Node n;
    n.name = name;
    n.path = path;
    n.size = 4;
    n.hash = "0123456789abcdef0123456789abcdef";
    return n;
}

TEST(CaseTwins, ListedWhereTheSystemTellsCaseApartRefusedWhereItDoesNot) {
    WorkTree t;
    // The twins of A.BIN are not neighbours, as b.bin stands between them. In each pair found,
    // name is the entry later in this list and other the earlier one, hence d/T.afs before d/t.afs
    // below.
    t.files = {plain_file("A.BIN", "A.BIN"), plain_file("b.bin", "b.bin"), plain_file("a.bin", "_a.bin"),
               plain_file("d/t.afs", "d/t.afs"), plain_file("d/T.afs", "d/_t.afs")};
    std::vector<CaseTwin> twins;
    Pool pool(2);
    std::string err = manifest_check(t, "work", pool, &twins);
#ifdef _WIN32
    // Here the first pair ends the check with an error, so the pair in d is not mentioned and the
    // list stays empty.
    EXPECT_EQ(err, std::string("officina.json: a.bin: differisce da A.BIN") + kTwinMessage);
    EXPECT_TRUE(twins.empty());
#else
    EXPECT_EQ(err, "");
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0].name + " " + twins[0].other, "a.bin A.BIN");
    EXPECT_EQ(twins[1].name + " " + twins[1].other, "d/T.afs d/t.afs");
#endif
}

// The answers a fake drive gives, by folder; every folder asked, in order.
std::map<std::string, int> answers;
int default_answer = 0;
std::vector<std::string> asked;

// Answers 1 for a folder that ignores case, 0 for one that tells it apart and -1 when it cannot be
// asked. The folder is noted before the lookup, so repeated and unexpected questions show up in
// asked too. As a plain function it keeps its state in the globals above, which each case must set
// anew.
int fake_probe(const char* folder) {
    asked.push_back(folder);
    auto it = answers.find(folder);
    return it == answers.end() ? default_answer : it->second;
}

TEST(CaseTwins, DestinationIsAskedWhereTwinsMeetAndRefusedWhenItIgnoresCase) {
    // One pair meets in the destination itself, one in d and one in d/e, so up to three folders
    // could matter. The cases expect d to be asked only where it exists already, and d/e, which is
    // never made, not at all.
    const std::vector<CaseTwin> twins = {{"a.bin", "A.BIN"}, {"d/t.afs", "d/T.afs"}, {"d/e/x", "d/e/X"}};
    struct Case {
        const char* what;
        std::vector<CaseTwin> twins;
        // With d_there set the destination exists as well, since creating dest/d makes its parent.
        bool dest_there, d_there;
        int dest_answer, d_answer;
        std::string message;              // after "DEST: "; "" for none
        std::vector<std::string> asked;   // below the scratch folder
        bool dest_after;
    } cases[] = {
        {"no twins: nothing asked or made", {}, false, false, 1, 1, "", {}, false},
        {"missing, ignores case: made to ask, then taken away", twins, false, false, 1, 1,
         std::string("a.bin: differisce da A.BIN") + kTwinMessage, {"dest"}, false},
        {"missing, tells case apart: made once, asked once", twins, false, false, 0, 0, "", {"dest"}, true},
        {"a folder of its own ignores case", twins, true, true, 0, 1,
         std::string("d/t.afs: differisce da d/T.afs") + kTwinMessage, {"dest", "dest/d"}, true},
        {"cannot be asked: taken as this system's kind", twins, true, false, -1, -1, "", {"dest"}, true},
    };
    for (const Case& c : cases) {
        vt::ScratchDir s;
        const std::string dest = s.path("dest");
        if (c.d_there) fs::create_directories(s.path("dest/d"));
        else if (c.dest_there) fs::create_directories(dest);
        // The keys are full paths below this case's scratch folder, so they must match the
        // spelling the check passes to the probe.
        answers = {{dest, c.dest_answer}, {s.path("dest/d"), c.d_answer}};
        // A folder with no answer of its own gets -1, and the comparison of asked then shows that
        // it was consulted.
        default_answer = -1;
        asked.clear();
        Destination d;
        d.root = dest;
        std::string err = destination_case_check(&d, c.twins, fake_probe);
        EXPECT_EQ(err, c.message.empty() ? "" : dest + ": " + c.message) << c.what;
        std::vector<std::string> want;
        for (const std::string& a : c.asked) want.push_back(s.path(a));
        // Compares order and count too: a second question to the same folder fails the case.
        EXPECT_EQ(asked, want) << c.what;
        EXPECT_EQ(fs::exists(dest), c.dest_after) << c.what;
        // Only what the check made is left for a failed run to take away.
        EXPECT_EQ(d.made_folders.size(), !c.dest_there && c.dest_after ? 1u : 0u) << c.what;
        // Counts what is left in the scratch folder: dest and d make 2, dest alone 1, and 0 when
        // it was never made or was taken away. Anything else the check left behind would raise the
        // count.
        EXPECT_EQ(s.list().size(), (size_t)(c.d_there ? 2 : c.dest_after ? 1 : 0)) << c.what;
    }
}

}  // namespace
