// Outputs put in place when complete, and names that stand for one file.
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "files.h"
#include "in_dir.h"

namespace {

namespace fs = std::filesystem;

bool can_link(const vt::ScratchDir& d) {
    std::error_code ec;
    fs::create_symlink("nowhere", d.path(".probe"), ec);
    bool made = !ec;
    fs::remove(d.path(".probe"), ec);
    return made;
}

enum class End { Commit, StreamError, MoveFails, Abandon };

TEST(OutputFile, OnlyACompleteOutputTakesItsPlace) {
    struct Case {
        const char* had;  // nullptr: no file of that name before
        End end;
        int result;
        const char* left;  // nullptr: the name stays absent
    } cases[] = {
        {nullptr, End::Commit, 0, "new"},
        {"old", End::Commit, 0, "new"},
        {nullptr, End::StreamError, -1, nullptr},
        {"old", End::StreamError, -1, "old"},
        {"old", End::Abandon, 0, "old"},
        {nullptr, End::Abandon, 0, nullptr},
        {"old", End::MoveFails, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.had ? c.had : "(absent)") << " end " << (int)c.end);
        vt::ScratchDir d;
        std::string out = d.path("out");
        if (c.had) vt::write_file(out, c.had);
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, out.c_str()), nullptr);
        EXPECT_FALSE(o.fresh.empty());
        ASSERT_EQ(plat_fwrite("new", 1, 3, o.f), 3u);
        int r = 0;
        switch (c.end) {
        case End::Commit: r = plat_output_commit(&o); break;
        case End::StreamError:
            // A read from a write stream sets its error, as a failed write
            // does; the Windows runtime lets it read, and has no case here.
            if (fgetc(o.f) != EOF) {
                plat_output_abandon(&o);
                continue;
            }
            r = plat_output_commit(&o);
            break;
        case End::MoveFails:
            // The destination became a folder that is not empty: it cannot be replaced.
            ASSERT_EQ(plat_unlink(out.c_str()), 0);
            ASSERT_EQ(plat_mkdir(out.c_str()), 0);
            vt::write_file(out + "/keep", "k");
            r = plat_output_commit(&o);
            break;
        case End::Abandon: plat_output_abandon(&o); break;
        }
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(o.f, nullptr);
        std::vector<std::string> want;
        if (c.left) want.push_back("out");
        if (c.end == End::MoveFails) want = {"out", "out/keep"};
        EXPECT_EQ(d.list(), want);
        if (c.left) {
            EXPECT_EQ(vt::read_file(out), c.left);
        }
    }
}

TEST(OutputFile, ReplacedFileKeepsItsModeANewOneGetsTheNormalMode) {
    vt::ScratchDir d;
    vt::write_file(d.path("kept"), "old");
    fs::permissions(d.path("kept"), fs::perms(0640));
    if (fs::status(d.path("kept")).permissions() != fs::perms(0640)) GTEST_SKIP() << "no modes here";
    FILE* plain = fopen(d.path("plain").c_str(), "wb");
    ASSERT_NE(plain, nullptr);
    fclose(plain);
    for (const char* name : {"kept", "new"}) {
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, d.path(name).c_str()), nullptr);
        ASSERT_EQ(plat_output_commit(&o), 0);
    }
    EXPECT_EQ(fs::status(d.path("kept")).permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(d.path("new")).permissions(), fs::status(d.path("plain")).permissions());
}

TEST(OutputFile, FreshNamesNeverTakeAFileAndNeverRepeat) {
    vt::ScratchDir d;
    const std::vector<std::string> users = {".out-part.000000", ".out-part.XXXXXX", "out.scribant-nuovo"};
    for (const std::string& n : users) vt::write_file(d.path(n), "user's " + n);
    // Many outputs open at once, on several threads, all to one destination.
    const int kThreads = 4, kEach = 25;
    std::vector<std::vector<PlatOutput>> open(kThreads, std::vector<PlatOutput>(kEach));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (PlatOutput& o : open[t]) plat_output_open(&o, d.path("out").c_str());
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<std::string> fresh;
    for (auto& list : open) {
        for (PlatOutput& o : list) {
            EXPECT_NE(o.f, nullptr);
            EXPECT_EQ(fs::path(o.fresh).parent_path(), fs::path(d.dir()));
            EXPECT_LE(fs::path(o.fresh).filename().string().size(), 1 + 32 + 12u);
            fresh.insert(o.fresh);
        }
    }
    EXPECT_EQ(fresh.size(), (size_t)(kThreads * kEach));
    for (auto& list : open) {
        for (PlatOutput& o : list) plat_output_abandon(&o);
    }
    PlatOutput o;
    ASSERT_NE(plat_output_open(&o, d.path("out").c_str()), nullptr);
    ASSERT_EQ(plat_output_commit(&o), 0);
    std::vector<std::string> want = users;
    want.push_back("out");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(d.list(), want);
    for (const std::string& n : users) EXPECT_EQ(vt::read_file(d.path(n)), "user's " + n);
}

TEST(OutputFile, LongAndAccentedNamesGetFreshNamesThatWork) {
    // 250 bytes: the fresh name must be shorter than ".NAME-part.XXXXXX".
    for (const std::string& name : {std::string(250, 'n'), std::string("citt\xE8.afs")}) {
        vt::ScratchDir d;
        vt::write_file(d.path(name), "old");
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, d.path(name).c_str()), nullptr) << name.size();
        ASSERT_EQ(plat_fwrite("new", 1, 3, o.f), 3u);
        ASSERT_EQ(plat_output_commit(&o), 0);
        EXPECT_EQ(d.list(), std::vector<std::string>{name});
        EXPECT_EQ(vt::read_file(d.path(name)), "new");
        EXPECT_TRUE(plat_same_path(d.path(name).c_str(), (d.dir() + "/./" + name).c_str()));
    }
}

TEST(OutputFile, ALinkIsFollowedToTheFileAtItsEnd) {
    vt::ScratchDir d;
    if (!can_link(d)) GTEST_SKIP() << "no symbolic links here";
    plat_mkdir(d.path("sub").c_str());
    vt::write_file(d.path("sub/real"), "old");
    fs::create_symlink("sub/real", d.path("link"));
    fs::create_symlink("link", d.path("chain"));
    fs::create_symlink("absent", d.path("sub/dangling"));
    for (const char* name : {"chain", "sub/dangling"}) {
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, d.path(name).c_str()), nullptr);
        EXPECT_EQ(fs::path(o.fresh).parent_path(), fs::path(d.path("sub")));
        ASSERT_EQ(plat_fwrite("new", 1, 3, o.f), 3u);
        ASSERT_EQ(plat_output_commit(&o), 0);
    }
    EXPECT_TRUE(fs::is_symlink(d.path("chain")));
    EXPECT_TRUE(fs::is_symlink(d.path("sub/dangling")));
    EXPECT_EQ(vt::read_file(d.path("sub/real")), "new");
    EXPECT_EQ(vt::read_file(d.path("sub/absent")), "new");
}

TEST(OutputFile, OtherHardLinksKeepTheOldContent) {
    vt::ScratchDir d;
    vt::write_file(d.path("name"), "old");
    std::error_code ec;
    fs::create_hard_link(d.path("name"), d.path("other"), ec);
    if (ec) GTEST_SKIP() << "no hard links here";
    PlatOutput o;
    ASSERT_NE(plat_output_open(&o, d.path("name").c_str()), nullptr);
    ASSERT_EQ(plat_fwrite("new", 1, 3, o.f), 3u);
    ASSERT_EQ(plat_output_commit(&o), 0);
    EXPECT_EQ(vt::read_file(d.path("name")), "new");
    EXPECT_EQ(vt::read_file(d.path("other")), "old");
}

TEST(OutputFile, ADeviceIsWrittenDirectlyAndItsFailureReported) {
    std::error_code ec;
    if (fs::status("/dev/full", ec).type() != fs::file_type::character) GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char* dev;
        int result;
    } cases[] = {{"/dev/full", -1}, {"/dev/null", 0}};
    for (const Case& c : cases) {
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, c.dev), nullptr) << c.dev;
        EXPECT_EQ(o.fresh, "");
        char buf[100] = {0};
        plat_fwrite(buf, 1, sizeof buf, o.f);
        EXPECT_EQ(plat_output_commit(&o), c.result) << c.dev;
        EXPECT_EQ(fs::status(c.dev).type(), fs::file_type::character);
    }
    PlatOutput o;
    ASSERT_NE(plat_output_open(&o, "/dev/null"), nullptr);
    plat_output_abandon(&o);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

#ifdef _WIN32
// Windows keeps its devices under names that no folder shows, in every
// folder: they are written directly, never replaced by a fresh file.
TEST(OutputFile, WindowsDeviceNamesAreWrittenDirectly) {
    vt::ScratchDir d;
    vt::InDir in(d.dir());
    ASSERT_EQ(plat_mkdir("sub"), 0);
    for (const char* name : {"NUL", "nul", "Nul.txt", "sub/NUL"}) {
        PlatOutput o;
        ASSERT_NE(plat_output_open(&o, name), nullptr) << name;
        EXPECT_EQ(o.fresh, "") << name;
        EXPECT_EQ(plat_fwrite("bytes", 1, 5, o.f), 5u);
        EXPECT_EQ(plat_output_commit(&o), 0) << name;
    }
    EXPECT_EQ(d.list(), std::vector<std::string>{"sub"});
}
#endif

TEST(OutputFile, NoFileWhereNoneCanBeWritten) {
    vt::ScratchDir d;
    plat_mkdir(d.path("dir").c_str());
    vt::write_file(d.path("locked"), "old");
    fs::permissions(d.path("locked"), fs::perms::owner_read);
    FILE* probe = fopen(d.path("locked").c_str(), "ab");  // root may write it all the same
    if (probe != nullptr) fclose(probe);
    std::vector<std::string> refused = {"dir", "dir/", "missing/out", ""};
    if (probe == nullptr) refused.push_back("locked");
    for (const std::string& name : refused) {
        PlatOutput o;
        std::string path = name.empty() ? name : d.path(name);
        EXPECT_EQ(plat_output_open(&o, path.c_str()), nullptr) << name;
        EXPECT_EQ(o.f, nullptr);
    }
    fs::permissions(d.path("locked"), fs::perms(0644));
    EXPECT_EQ(vt::read_file(d.path("locked")), "old");
    EXPECT_EQ(d.list(), (std::vector<std::string>{"dir", "locked"}));
}

TEST(SamePath, OneFileHoweverSpeltWhetherItExistsOrNot) {
    vt::ScratchDir d;
    vt::InDir here(d.dir());
    vt::write_file("a", "x");
    vt::write_file("b", "x");
    plat_mkdir("sub");
    bool links = can_link(d);
    if (links) fs::create_symlink("a", "a-link");
#ifdef _WIN32
    const bool fold = true;
#else
    const bool fold = false;
#endif
    const std::string whole = d.dir() + "/new";
    struct Case {
        const char *x, *y;
        bool same;
    } cases[] = {
        {"a", "sub/../a", true},      {"a", "./a", true},
        {"a", "b", false},            {"new.afs", "./new.afs", true},
        {"new", "sub/../new", true},  {"sub/new", "new", false},
        {"a", "new", false},          {"new", whole.c_str(), true},
        {"NEW", "new", fold},         {"a-link", links ? "a" : "a-link", true},
        {"sub/x/../new", "sub/new", true},
    };
    for (const Case& c : cases) EXPECT_EQ(plat_same_path(c.x, c.y) != 0, c.same) << c.x << " / " << c.y;
}

}  // namespace
