// The current directory is `to` while this lives, then the starting one
// again: for the tests of the platform layer, which resolves names against
// the current directory.
#ifndef VEST_TEST_IN_DIR_H
#define VEST_TEST_IN_DIR_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace vt {

class InDir {
public:
    explicit InDir(const std::string& to) {
        EXPECT_NE(getcwd(old_, sizeof old_), nullptr);
        EXPECT_EQ(chdir(to.c_str()), 0);
    }
    ~InDir() { (void)!chdir(old_); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;

private:
    char old_[4096];
};

}  // namespace vt

#endif
