#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "large_text.h"
#include "pool.h"

// Texts of any length against the parts they are read in (a part a
// thread), and the files that are refused.
TEST(LargeText, ReadsEveryByteInItsPlace) {
    vt::ScratchDir dir;
    Pool pool(4);
    for (size_t size : {size_t(0), size_t(1), size_t(256) << 10, (size_t(256) << 10) + 1, size_t(3) << 20}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; i++) bytes[i] = (char)(i * 7 + i / 4096);
        vt::write_file(dir.path("t"), bytes);
        LargeText t;
        ASSERT_EQ(t.load(dir.path("t"), 8u << 20, pool), "") << size;
        EXPECT_TRUE(t.view() == bytes) << size;
    }
    LargeText t;
    EXPECT_EQ(t.load(dir.path("t"), (3u << 20) - 1, pool), "Il file " + dir.path("t") + " supera la dimensione massima");
    EXPECT_TRUE(t.view().empty());
    EXPECT_EQ(t.load(dir.path("nessuno"), 100, pool), "Impossibile aprire il file " + dir.path("nessuno"));
}
