// Runs a worker with a scratch directory as the current directory.
#ifndef ARCOLET_TESTS_IN_DIR_H
#define ARCOLET_TESTS_IN_DIR_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace afs_test {

struct InDir {
    char old[4096];
    explicit InDir(const std::string& to) {
        EXPECT_NE(getcwd(old, sizeof old), nullptr);
        EXPECT_EQ(chdir(to.c_str()), 0);
    }
    ~InDir() { (void)!chdir(old); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;
};

}  // namespace afs_test

#endif
