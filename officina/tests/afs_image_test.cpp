// Reading an archive's table, header block and name table.
#include <gtest/gtest.h>

#include <cstring>

#include "afs_image.h"
#include "vest/bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Two members of 100 and 3000 bytes on 2048-byte places; with a name table
// (its pointer at `pointer`), after the members.
Bytes archive(uint64_t header, uint64_t pointer) {
    Bytes b(header + 2048 + 4096, 0);
    memcpy(b.data(), "AFS", 4);
    write_le32(&b[4], 2);
    write_le32(&b[8], (uint32_t)header);
    write_le32(&b[12], 100);
    write_le32(&b[16], (uint32_t)header + 2048);
    write_le32(&b[20], 3000);
    if (pointer != 0) {
        uint32_t at = (uint32_t)header + 2048 + 4096;
        b.resize(at + 2048, 0);
        write_le32(&b[pointer], at);
        write_le32(&b[pointer + 4], 96);
        memcpy(&b[at], "first.bin", 9);
        write_le16(&b[at + 32], 2003);
        memcpy(&b[at + 48], "second.bin", 10);
        write_le32(&b[at + 48 + 44], 3000);
    }
    return b;
}

TEST(AfsImage, FindsTheNameTableWhereverItsPointerLies) {
    struct Case {
        uint64_t header, pointer;
    } cases[] = {{2048, 0}, {2048, 24}, {512 * 1024, 512 * 1024 - 8}};
    for (const Case& c : cases) {
        Bytes b = archive(c.header, c.pointer);
        AfsImage img;
        ASSERT_EQ(afs_read(b.data(), b.size(), 1000, &img), "") << c.header;
        EXPECT_EQ(img.count, 2u);
        EXPECT_EQ(img.layout.header_size, c.header);
        EXPECT_EQ(img.layout.alignment, 2048u);
        EXPECT_EQ(img.names_pointer, c.pointer);
        if (c.pointer != 0) {
            EXPECT_EQ(img.names, (std::vector<std::string>{"first.bin", "second.bin"}));
            EXPECT_EQ(img.dates[0][0], 2003);
        }
        // The header block patched for a grown first member, and the name
        // table's size field where it held the old size.
        Plan plan;
        ASSERT_EQ(layout_plan(img.layout, {3000, 3000}, &plan), "");
        std::vector<unsigned char> header(b.begin(), b.begin() + (long)c.header);
        afs_patch_header(img, plan, {3000, 3000}, &header);
        EXPECT_EQ(read_le32(&header[20]), 3000u);
        EXPECT_EQ(read_le32(&header[16]), c.header + 4096);
        if (c.pointer != 0) {
            EXPECT_EQ(read_le32(&header[c.pointer]), plan.names_offset);
            std::vector<unsigned char> names(b.begin() + (long)img.layout.names_offset,
                                             b.begin() + (long)(img.layout.names_offset + 96));
            afs_patch_names(img, {3000, 3001}, &names);
            EXPECT_EQ(read_le32(&names[44]), 0u);  // it held no size: left alone
            EXPECT_EQ(read_le32(&names[48 + 44]), 3001u);
        }
    }
}

TEST(AfsImage, RefusesDamagedTables) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        const char* why;
        uint32_t max = 100000;
    } cases[] = {
        {"magic", 3, 0x41, "non è un archivio AFS"},
        {"count past the file", 4, 5000, "la tabella dei membri esce dal file"},
        {"too many", 4, 3, "troppi membri (3, al massimo 2)", 2},
        {"member past the end", 20, 0x7FFFFFFF, "un membro esce dal file"},
        {"members overlapping", 16, 2100, "membri sovrapposti"},
        {"member on the table", 8, 8, "un membro si sovrappone alla tabella"},
    };
    for (const Case& c : cases) {
        Bytes b = archive(2048, 0);
        if (c.at == 3) b[3] = (unsigned char)c.value;
        else write_le32(&b[c.at], c.value);
        AfsImage img;
        EXPECT_EQ(afs_read(b.data(), b.size(), c.max, &img), c.why) << c.what;
        EXPECT_EQ(img.over_limit, c.max < 100000) << c.what << ": a bound, not damage";
    }
    AfsImage img;
    EXPECT_NE(afs_read((const unsigned char*)"AFS", 3, 10, &img), "");
}

}  // namespace
