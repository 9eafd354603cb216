#include <gtest/gtest.h>

#include <algorithm>

#include "names.h"

namespace {

TEST(SafeName, KeepsPlainNamesAndDefusesTheRest) {
    struct Case {
        const char* stored;
        const char* safe;
    } cases[] = {
        {"ev01.dat", "ev01.dat"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"   ", ""},
        {"name. ", "name"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com1.bin", "_com1.bin"},
        {"LPT9", "_LPT9"},
        {"COM10", "COM10"},
        {"console.dat", "console.dat"},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"tab\there", "tab_here"},
        {"\x82\xA0.dat", "__.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_name(c.stored), c.safe) << c.stored;
}

TEST(MemberNames, NumberedStoredSuffixedAndNeverClashing) {
    struct Case {
        size_t n, count;
        const char* name;
    } cases[] = {{1, 1, "001"}, {999, 999, "999"}, {42, 1200, "0042"}, {1000, 1000, "1000"}, {7, 123456, "000007"}};
    for (const Case& c : cases) EXPECT_EQ(numbered_name(c.n, c.count), c.name) << c.n << " of " << c.count;
    std::vector<std::string> stored = {"", "ev.dat", "tex.gbix.pvr", "EV.DAT", "..", "readme"};
    std::vector<std::string> kinds = {"l62c", "l62c", "gbix.pvr", "l62c", "", ""};
    std::vector<std::string> expect = {"001.l62c", "ev.dat.l62c", "tex.gbix.pvr", "004-EV.DAT.l62c", "005.unkn", "readme"};
    EXPECT_EQ(member_names(stored, kinds), expect);
    // A duplicate never takes a name another member stores, whatever the
    // letter case: one file each.
    struct Clash {
        std::vector<std::string> stored, expect;
    } clashes[] = {
        {{"dup.bin", "003-dup.bin", "dup.bin"}, {"dup.bin", "003-dup.bin", "003-2-dup.bin"}},
        {{"A.BIN", "003-a.bin", "a.bin"}, {"A.BIN", "003-a.bin", "003-2-a.bin"}},
        {{"dup.bin", "dup.bin", "002-dup.bin"}, {"dup.bin", "002-2-dup.bin", "002-dup.bin"}},
        {{"x", "X", "x", "002-x"}, {"x", "002-2-X", "003-x", "002-x"}},
    };
    for (const Clash& c : clashes) {
        std::vector<std::string> got = member_names(c.stored, std::vector<std::string>(c.stored.size(), ""));
        EXPECT_EQ(got, c.expect);
    }
    // No stored names at all: numbers in archive order, sorting as they stand.
    std::vector<std::string> n = member_names({}, std::vector<std::string>(120, ""));
    EXPECT_EQ(n[9], "010.unkn");
    EXPECT_EQ(n[99], "100.unkn");
    EXPECT_TRUE(n[10] < n[99]);
    n = member_names({}, std::vector<std::string>(1200, ""));
    EXPECT_TRUE(std::is_sorted(n.begin(), n.end())) << n[99] << " " << n[999];
    EXPECT_EQ(n[1199], "1200.unkn");
}

// The workbench's own names at the top of the game are moved aside, in any
// letter case; every other path stays as it is.
TEST(WorkPath, OwnNamesMovedAside) {
    struct Case {
        const char* game;
        const char* work;
    } cases[] = {
        // Each also differs by letter case only from the one before it.
        {"officina.json", "___officina.json"},
        {"OFFICINA.JSON", "__OFFICINA.JSON"},
        {".officina/originali/x.bin", "__.officina/originali/x.bin"},
        {".Officina", "_.Officina"},
        {"_officina.json", "_officina.json"},
        {"officina.json.txt", "officina.json.txt"},
        {"data/officina.json", "data/officina.json"},
        {".officinaX/a", ".officinaX/a"},
    };
    std::vector<std::string> game;
    for (const Case& c : cases) game.push_back(c.game);
    std::sort(game.begin(), game.end());
    std::map<std::string, std::string> work = work_paths(game);
    for (const Case& c : cases) EXPECT_EQ(work[c.game], c.work) << c.game;
}

// Names one folder of Windows or macOS cannot hold side by side: the first
// keeps its name, each other one gets a place of its own, also when the
// game has that place's name too; a folder keeps one place for all its files.
TEST(WorkPath, NamesThatDifferByLetterCaseOnly) {
    struct Case {
        const char* game;
        const char* work;
    } cases[] = {
        {"A.BIN", "A.BIN"},
        {"a.bin", "__a.bin"},
        {"_a.bin", "_a.bin"},
        {"Disc/x.bin", "Disc/x.bin"},
        {"Disc/y.bin", "Disc/y.bin"},
        {"disc/x.bin", "_disc/x.bin"},
        {"disc/Z.BIN", "_disc/Z.BIN"},
        {"data/T.DAT", "data/T.DAT"},
        {"data/t.dat", "data/_t.dat"},
        {"data/t.dat2", "data/t.dat2"},
    };
    std::vector<std::string> game;
    for (const Case& c : cases) game.push_back(c.game);
    std::sort(game.begin(), game.end());
    std::map<std::string, std::string> work = work_paths(game);
    for (const Case& c : cases) EXPECT_EQ(work[c.game], c.work) << c.game;
}

}  // namespace
