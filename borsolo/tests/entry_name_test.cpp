#include "entry_name.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryName, OnlyPlainNamesInTheCurrentDirectory) {
    for (const char* ok : {"tex0.pvr", "a", "...", ".hidden", "a.b.c", "nome con spazi"})
        EXPECT_TRUE(isPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "/etc/x", "a/b", "../x", "a\\b", "..\\x", "C:x", "c:\\x", "a:"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

}  // namespace
