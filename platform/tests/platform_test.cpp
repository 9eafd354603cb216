#include "platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <string>
#include <vector>

#include "capture.h"
#include "files.h"
#include "in_dir.h"

namespace {

TEST(TextFile, WriteStoresEveryLineFeedAsCrLf) {
    vt::ScratchDir d;
    FILE* f = fopen(d.path("t").c_str(), "wb");
    ASSERT_EQ(text_puts(f, "\n<a>\nb\n\n"), 0);
    ASSERT_EQ(text_printf(f, "%s=%.2X\n", "x", 0xAB), 0);
    ASSERT_EQ(plat_fclose(f), 0);
    EXPECT_EQ(vt::read_file(d.path("t")), "\r\n<a>\r\nb\r\n\r\nx=AB\r\n");
}

TEST(TextFile, LongFormattedLineIsWrittenWhole) {
    vt::ScratchDir d;
    FILE* f = fopen(d.path("t").c_str(), "wb");
    std::string big(2000, 'q');
    ASSERT_EQ(text_printf(f, "%s\n", big.c_str()), 0);
    ASSERT_EQ(plat_fclose(f), 0);
    EXPECT_EQ(vt::read_file(d.path("t")), big + "\r\n");
}

TEST(TextFile, ReadFoldsCrLfKeepsLoneCrAndStopsAt1A) {
    struct Case {
        std::string disk, text;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\rb\n", "a\rb\n"},
        {"a\r", "a\r"},
        {"\r\r\n", "\r\n"},
        {"ab\x1A" "cd", "ab"},
        {"\x1A", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        vt::ScratchDir d;
        vt::write_file(d.path("t"), c.disk);
        FILE* f = fopen(d.path("t").c_str(), "rb");
        char buf[64];
        long n = text_read(f, buf, sizeof buf);
        fclose(f);
        ASSERT_GE(n, 0);
        EXPECT_EQ(std::string(buf, (size_t)n), c.text) << vt::hex(c.disk);
    }
}

TEST(TextFile, ReadStopsAtCapacity) {
    vt::ScratchDir d;
    vt::write_file(d.path("t"), "abcdef");
    FILE* f = fopen(d.path("t").c_str(), "rb");
    char buf[4];
    EXPECT_EQ(text_read(f, buf, sizeof buf), 4);
    fclose(f);
    EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST(Console, LiteralEGraveBecomesOemByteArgumentsPassThrough) {
    std::string out = vt::capture_stdout([] { con_printf("non \xC3\xA8 %s %c\n", "\xC3\xA8", '\xE8'); });
    EXPECT_EQ(out, "non \x8A \xC3\xA8 \xE8\n");
}

TEST(CheckedWrite, CloseReportsAFullDevice) {
    FILE* f = fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    char buf[100] = {0};
    plat_fwrite(buf, 1, sizeof buf, f);  // buffered: the failure shows at the flush
    EXPECT_NE(plat_fclose(f), 0);
}

TEST(CheckedWrite, InjectedFaultFailsLaterWrites) {
    vt::ScratchDir d;
    FILE* f = fopen(d.path("t").c_str(), "wb");
    plat_fail_writes_after(1);
    EXPECT_EQ(plat_fwrite("ab", 1, 2, f), 2u);
    EXPECT_EQ(plat_fwrite("cd", 1, 2, f), 0u);
    EXPECT_EQ(text_puts(f, "x"), -1);
    plat_fail_writes_after(-1);
    EXPECT_EQ(plat_fwrite("ef", 1, 2, f), 2u);
    EXPECT_EQ(plat_fclose(f), 0);
    EXPECT_EQ(vt::read_file(d.path("t")), "abef");
}

// Offsets past 2 GiB, where the C runtime's long is 32 bits wide on
// Windows; the file is sparse, so nothing is written.
TEST(Seek, OffsetsPastTwoGibibytes) {
    vt::ScratchDir d;
    const std::string path = d.path("big");
    const unsigned long long length = (3ull << 30) + 5;
    vt::write_file(path, "");
    std::error_code ec;
    std::filesystem::resize_file(path, length, ec);
    if (ec) GTEST_SKIP() << "no 3 GiB file here: " << ec.message();
    {
        FILE* w = fopen(path.c_str(), "r+b");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(plat_seek64(w, length - 3), 0);
        ASSERT_EQ(fwrite("end", 1, 3, w), 3u);
        ASSERT_EQ(fclose(w), 0);
    }
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat_seek_end(f), (long long)length);
    ASSERT_EQ(plat_seek64(f, length - 3), 0);
    char tail[4] = {0};
    EXPECT_EQ(fread(tail, 1, 3, f), 3u);
    EXPECT_STREQ(tail, "end");
    fclose(f);
}

// Every byte asked for can be written, whatever the pages behind it, and
// free() gives it back (the sanitizers' build checks both).
TEST(LargeBuffer, EveryByteIsUsableAndFreeGivesItBack) {
    for (size_t n : {size_t(1), size_t(100000), size_t(2u << 20), size_t((5u << 20) + 1)}) {
        unsigned char* p = static_cast<unsigned char*>(plat_alloc_large(n));
        ASSERT_NE(p, nullptr) << n;
        memset(p, 0xA5, n);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[n - 1], 0xA5);
        free(p);
    }
}

// A claim is one run's: held while its process runs (this one), taken over
// once that process is gone, given back by removing it.
TEST(Claim, HeldTakenOverAndGivenBack) {
    vt::ScratchDir d;
    const std::string c = d.path("claim");
    EXPECT_EQ(plat_claim(c.c_str()), PLAT_CLAIM_TAKEN);
    EXPECT_EQ(plat_claim(c.c_str()), PLAT_CLAIM_HELD);
    plat_unclaim(c.c_str());
    EXPECT_FALSE(vt::file_exists(c));
    vt::write_file(c, "999999999\n");  // no process has that number
    EXPECT_EQ(plat_claim(c.c_str()), PLAT_CLAIM_STALE);
    EXPECT_EQ(plat_claim(c.c_str()), PLAT_CLAIM_HELD);
    vt::write_file(c, "");  // being written
    EXPECT_EQ(plat_claim(c.c_str()), PLAT_CLAIM_HELD);
    EXPECT_EQ(plat_claim(d.path("missing/claim").c_str()), PLAT_CLAIM_FAILED);
}

// One folder, however it is named; two folders, two identities.
TEST(Identity, OneFolderWhateverTheName) {
    vt::ScratchDir d;
    std::filesystem::create_directories(d.path("a/b"));
    PlatIdentity a, a2, b, none;
    ASSERT_EQ(plat_file_identity(d.path("a").c_str(), &a), 0);
    ASSERT_EQ(plat_file_identity(d.path("a/b/..").c_str(), &a2), 0);
    ASSERT_EQ(plat_file_identity(d.path("a/b").c_str(), &b), 0);
    EXPECT_TRUE(a == a2);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(plat_file_identity(d.path("nothing").c_str(), &none), -1);
}

// A folder answers whether it ignores letter case as its drive behaves
// (told here by another spelling of a file in it), and the probe leaves
// nothing behind; a folder that is not there cannot be asked.
TEST(Identity, FolderSaysWhetherItIgnoresLetterCase) {
    vt::ScratchDir d;
    vt::write_file(d.path("kept"), "x");
    const int expected = vt::file_exists(d.path("KEPT")) ? 1 : 0;
#ifdef _WIN32
    EXPECT_EQ(expected, 1);
#endif
    EXPECT_EQ(plat_folder_ignores_case(d.dir().c_str()), expected);
    EXPECT_EQ(d.list(), std::vector<std::string>{"kept"});
    EXPECT_EQ(plat_folder_ignores_case(d.path("missing").c_str()), -1);
}

TEST(Strings, OptionWordsCompareWithoutCase) {
    EXPECT_EQ(plat_strcmpi("-E", "-e"), 0);
    EXPECT_EQ(plat_strcmpi("-eF", "-Ef"), 0);
    EXPECT_NE(plat_strcmpi("-ef", "-e"), 0);
    EXPECT_NE(plat_strcmpi("-e", "-c"), 0);
}

TEST(Directories, CurrentDirectoryMustFitItsBuffer) {
    char buf[PLAT_CWD_SIZE];
    ASSERT_EQ(plat_getcwd(buf, sizeof buf), 0);
    char small[2];
    EXPECT_EQ(plat_getcwd(small, sizeof small), -1);
}

TEST(Directories, MakeEnterDeleteAndReplace) {
    vt::ScratchDir d;
    EXPECT_EQ(plat_mkdir(d.path("sub").c_str()), 0);
    EXPECT_NE(plat_mkdir(d.path("sub").c_str()), 0);
    vt::write_file(d.path("plain"), "x");
    EXPECT_NE(plat_chdir(d.path("plain").c_str()), 0);
    vt::write_file(d.path("new"), "new");
    vt::write_file(d.path("old"), "old");
    EXPECT_EQ(plat_replace(d.path("new").c_str(), d.path("old").c_str()), 0);
    EXPECT_EQ(vt::read_file(d.path("old")), "new");
    EXPECT_FALSE(vt::file_exists(d.path("new")));
    EXPECT_EQ(plat_unlink(d.path("old").c_str()), 0);
    EXPECT_FALSE(vt::file_exists(d.path("old")));
}

TEST(Outputs, RemovesAPlainFileOrALinkNeverADevice) {
    namespace fs = std::filesystem;
    vt::ScratchDir d;
    vt::write_file(d.path("out"), "x");
    vt::write_file(d.path("target"), "t");
    plat_remove_output(d.path("out").c_str());
    plat_remove_output(d.path("never-made").c_str());
    std::error_code ec;
    fs::create_symlink("target", d.path("link"), ec);
    if (!ec) plat_remove_output(d.path("link").c_str());
    EXPECT_EQ(d.list(), std::vector<std::string>{"target"});
    plat_mkdir(d.path("dir").c_str());
    plat_remove_output(d.path("dir").c_str());
    EXPECT_EQ(plat_open_input(d.path("dir").c_str()), nullptr);
    if (fs::status("/dev/null", ec).type() == fs::file_type::character) {
        plat_remove_output("/dev/null");
        EXPECT_EQ(fs::status("/dev/null", ec).type(), fs::file_type::character);
    }
}

TEST(Outputs, SameFileFollowsDifferentSpellings) {
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "x");
    plat_mkdir(d.path("sub").c_str());
    EXPECT_TRUE(plat_same_file(d.path("a").c_str(), (d.dir() + "/sub/../a").c_str()));
    EXPECT_FALSE(plat_same_file(d.path("a").c_str(), d.path("b").c_str()));  // b does not exist yet
    vt::write_file(d.path("b"), "x");
    EXPECT_FALSE(plat_same_file(d.path("a").c_str(), d.path("b").c_str()));
    FILE* f = plat_open_input(d.path("a").c_str());
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(plat_open_input(d.path("missing").c_str()), nullptr);
}

TEST(Directories, EnterDestinationCreatesOrReusesButNeverEntersAFile) {
    vt::ScratchDir d;
    vt::InDir here(d.dir());
    char saved[PLAT_CWD_SIZE];
    vt::write_file("plain", "x");
    EXPECT_EQ(plat_enter_destination("plain", saved), PLAT_DEST_CANNOT_ENTER);
    EXPECT_EQ(plat_enter_destination("new", saved), PLAT_DEST_OK);
    vt::write_file("inside", "");
    ASSERT_EQ(plat_chdir(saved), 0);
    EXPECT_EQ(plat_enter_destination("new", saved), PLAT_DEST_OK);  // exists already
    ASSERT_EQ(plat_chdir(saved), 0);
    EXPECT_EQ(d.list(), (std::vector<std::string>{"new", "new/inside", "plain"}));
}

// The command line a program sees after the expansion.
std::vector<std::string> expand(std::vector<std::string> in) {
    std::vector<char*> argv;
    for (auto& s : in) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = (int)in.size();
    char** av = argv.data();
    plat_expand_args(&argc, &av);
    return std::vector<std::string>(av, av + argc);
}

TEST(Arguments, WildcardsExpandToSortedMatchesOrStayAsTyped) {
    vt::ScratchDir d;
    for (const char* n : {"b1", "a1", "c2", ".h1", "sub"}) vt::write_file(d.path(n), "");
    plat_mkdir(d.path("dir").c_str());
    vt::write_file(d.path("dir/x1"), "");
    vt::InDir here(d.dir());
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"prog", "-c", "out", "*1"}, {"prog", "-c", "out", "a1", "b1"}},
        {{"prog", "?2", "z*"}, {"prog", "c2", "z*"}},
        {{"prog", ".*"}, {"prog", ".h1"}},
        {{"prog", "dir/*"}, {"prog", "dir/x1"}},
        {{"prog", "plain"}, {"prog", "plain"}},
        {{"*1"}, {"*1"}},
    };
    for (Case& c : cases) EXPECT_EQ(expand(c.in), c.out);
}

TEST(Arguments, PatternsMatchWholeNamesWhateverTheirStars) {
    vt::ScratchDir d;
    const std::string a40(40, 'a'), a39b = std::string(39, 'a') + "b";
    for (const std::string& n : {a40, a39b, std::string("abc"), std::string("a.b"), std::string("ab")}) {
        vt::write_file(d.path(n), "");
    }
    vt::InDir here(d.dir());
    struct Case {
        std::string pattern;
        std::vector<std::string> matches;  // empty: the pattern stays as typed
    } cases[] = {
        {"*a*a*a*a*a*a*a*a*a*a*b", {a39b}},
        {"*a*a*a*a*a*a*a*a*a*a*c", {}},
        {"*b", {"a.b", a39b, "ab"}},
        {"*a", {a40}},
        {"a?b", {"a.b"}},
        {"a*b*c", {"abc"}},
        {"**c", {"abc"}},
        {"ab*", {"ab", "abc"}},
        {"???", {"a.b", "abc"}},
        {"*x*", {}},
        {"?", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> want = {"prog"};
        want.insert(want.end(), c.matches.begin(), c.matches.end());
        if (c.matches.empty()) want.push_back(c.pattern);
        EXPECT_EQ(expand({"prog", c.pattern}), want) << c.pattern;
    }
}

TEST(Arguments, DigitRunsSortByTheirValueThenByName) {
    // Listed in the order wanted; created in another.
    const std::vector<std::string> order = {"0B", "0a", "9",  "10",  "99",  "099",  "100",
                                            "A1", "a2", "a10", "b", "x1", "x01", "x001", "x1a"};
    vt::ScratchDir d;
    for (auto n = order.rbegin(); n != order.rend(); ++n) vt::write_file(d.path(*n), "");
    vt::InDir here(d.dir());
    std::vector<std::string> want = {"prog"};
    want.insert(want.end(), order.begin(), order.end());
    EXPECT_EQ(expand({"prog", "*"}), want);
}

}  // namespace
