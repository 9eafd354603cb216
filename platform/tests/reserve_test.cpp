// Room set aside ahead of the writes: never a byte more in the file, and
// nothing left taken once the writer has trimmed it.
#include "platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files.h"

namespace {

TEST(Reserve, TheFileHoldsWhatIsWrittenAndTrimmingGivesTheRestBack) {
    vt::ScratchDir d;
    const std::string path = d.path("out");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string head(100000, 'a');
    ASSERT_EQ(fwrite(head.data(), 1, head.size(), f), head.size());
    plat_reserve(f, 8u << 20);  // from the stream's position, past what is written so far
    const std::string rest(50000, 'b');
    ASSERT_EQ(fwrite(rest.data(), 1, rest.size(), f), rest.size());
    plat_trim_reserve(f);
    EXPECT_EQ(plat_file_length(f), (long long)(head.size() + rest.size()));
#ifndef _WIN32
    EXPECT_LE(vt::spare_bytes(path), 0) << "room set aside and not written is given back";
#endif
    ASSERT_EQ(plat_fclose(f), 0);
    EXPECT_TRUE(vt::read_file(path) == head + rest);
}

TEST(Reserve, OnlyPlainFilesHaveALength) {
    vt::ScratchDir d;
    vt::write_file(d.path("five"), "12345");
    FILE* f = fopen(d.path("five").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat_file_length(f), 5);
    fclose(f);
#ifndef _WIN32
    // a device takes the hints as nothing and is written as ever
    FILE* dev = fopen("/dev/null", "wb");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(plat_file_length(dev), -1);
    EXPECT_EQ(plat_reserve(dev, 1u << 20), 0);
    EXPECT_EQ(fwrite("x", 1, 1, dev), 1u);
    plat_trim_reserve(dev);
    EXPECT_EQ(plat_fclose(dev), 0);
#endif
}

}  // namespace
