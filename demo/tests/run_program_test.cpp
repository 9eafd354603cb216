#include "run_program.h"

#include <gtest/gtest.h>

#include "files.h"

namespace {

TEST(RunProgram, ReturnsTheExitStatusAndRunsInTheFolderGiven) {
    vt::ScratchDir d;
    EXPECT_EQ(demo::runProgram("/bin", "sh", {"-c", "pwd > where"}, d.dir()), 0);
    EXPECT_EQ(vt::read_file(d.path("where")), d.dir() + "\n");
    EXPECT_EQ(demo::runProgram("/bin", "sh", {"-c", "exit 2"}, d.dir()), 2);
}

TEST(RunProgram, AProgramThatIsNotThereIsAFailureToStart) {
    vt::ScratchDir d;
    EXPECT_EQ(demo::runProgram(d.dir(), "Nessuno", {}, d.dir()), -1);
    EXPECT_EQ(demo::runProgram("/bin", "sh", {"-c", "true"}, d.path("no-such-folder")), -1);
}

}  // namespace
