#include "output_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"

namespace {

TEST(OutputGuard, RemovesFilesAndLinksButNeverDevices) {
    vt::ScratchDir d;
    vt::write_file(d.path("out"), "x");
    removeOutput(d.path("out").c_str());
    EXPECT_FALSE(vt::file_exists(d.path("out")));

    // a link is removed, its target stays
    vt::write_file(d.path("target"), "t");
    ASSERT_EQ(symlink("target", d.path("link").c_str()), 0);
    removeOutput(d.path("link").c_str());
    EXPECT_EQ(d.list(), std::vector<std::string>{"target"});

    removeOutput("/dev/null");
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(OutputGuard, SameFileFollowsDifferentSpellings) {
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "x");
    mkdir(d.path("sub").c_str(), 0755);
    EXPECT_TRUE(sameFile(d.path("a").c_str(), (d.dir() + "/sub/../a").c_str()));
    EXPECT_FALSE(sameFile(d.path("a").c_str(), d.path("b").c_str()));  // b does not exist yet
    vt::write_file(d.path("b"), "x");
    EXPECT_FALSE(sameFile(d.path("a").c_str(), d.path("b").c_str()));
}

}  // namespace
