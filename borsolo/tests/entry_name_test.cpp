#include "entry_name.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryName, OnlyPlainNamesInTheCurrentDirectory) {
    for (const char* ok : {"tex0.pvr", "a", "...", ".hidden", "a.b.c", "nome con spazi"})
        EXPECT_TRUE(is_plain_file_name(ok)) << ok;
    for (const char* bad : {"", ".", "..", "/etc/x", "a/b", "../x", "a\\b", "..\\x", "C:x", "c:\\x", "a:"})
        EXPECT_FALSE(is_plain_file_name(bad)) << bad;
}

}  // namespace
