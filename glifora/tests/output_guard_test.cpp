#include "output_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "files.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputGuard, RemovesAnOrdinaryFile) {
    vt::ScratchDir d;
    vt::write_file(d.path("out"), "x");
    removeOutput(d.path("out").c_str());
    EXPECT_EQ(d.list(), std::vector<std::string>{});
    removeOutput(d.path("never-made").c_str());  // nothing there: nothing happens
}

TEST(OutputGuard, RemovesALinkButNotItsTarget) {
    vt::ScratchDir d;
    vt::write_file(d.path("target"), "t");
    std::error_code ec;
    fs::create_symlink("target", d.path("link"), ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
    removeOutput(d.path("link").c_str());
    EXPECT_EQ(d.list(), std::vector<std::string>{"target"});
}

TEST(OutputGuard, NeverRemovesADevice) {
    std::error_code ec;
    if (fs::status("/dev/null", ec).type() != fs::file_type::character) GTEST_SKIP() << "needs /dev/null";
    removeOutput("/dev/null");
    EXPECT_EQ(fs::status("/dev/null", ec).type(), fs::file_type::character);
}

TEST(OutputGuard, SameFileFollowsDifferentSpellings) {
    vt::ScratchDir d;
    vt::write_file(d.path("a"), "x");
    fs::create_directory(d.path("sub"));
    EXPECT_TRUE(sameFile(d.path("a").c_str(), (d.dir() + "/sub/../a").c_str()));
    EXPECT_FALSE(sameFile(d.path("a").c_str(), d.path("b").c_str()));  // b does not exist yet
    vt::write_file(d.path("b"), "x");
    EXPECT_FALSE(sameFile(d.path("a").c_str(), d.path("b").c_str()));
}

}  // namespace
