#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "str_compare.h"
#include "tbl.h"

namespace {

TEST(CharacterTable, EveryByteReadsBackAsItself) {
    for (int b = 0; b < 256; b++) {
        std::string text = std::string(tbl[b]) + "tail";
        size_t len = 0;
        EXPECT_EQ(tbl_lookup(tbl, text.data(), text.size(), &len), b);
        EXPECT_EQ(len, strlen(tbl[b])) << b;
    }
}

TEST(CharacterTable, ExceptionalRows) {
    struct Case {
        int byte;
        const char* text;
    } cases[] = {
        {0x00, "{00}"}, {0x0A, "{0A}"}, {0x19, "{19}"}, {0x1A, "\n<new/>"}, {0x1B, "\n<wait/>"},
        {0x1C, "{1C}"}, {0x1F, "\n"},   {0x20, " "},    {0x3C, "<;"},       {0x41, "A"},
        {0x7B, "{{"},   {0x7D, "}}"},   {0x7F, "{7F}"}, {0x80, "\xE0"},     {0x81, "\xE8"},
        {0x86, "\xC0"}, {0x8B, "\xD9"}, {0x8C, "{8C}"}, {0xFF, "{FF}"},
    };
    for (const Case& c : cases) EXPECT_STREQ(tbl[c.byte], c.text) << c.byte;
}

TEST(CharacterTable, TextsThatAreNoByte) {
    size_t len = 0;
    for (const char* s : {"{0a}", "<x", "{", "}", "\xE4"}) EXPECT_EQ(tbl_lookup(tbl, s, strlen(s), &len), -1) << s;
    const char nl[] = "\n<new/>";
    EXPECT_EQ(tbl_lookup(tbl, nl, 4, &len), 0x1F);  // cut short: only the bare line feed is there
}

// The lookup through the index against the scan of the whole table, for
// the character table and for one with empty texts and texts that share
// their beginnings: every text alone, followed by more, cut short.
TEST(CharacterTable, IndexFindsWhatTheScanFinds) {
    const char* other[256];
    for (int b = 0; b < 256; b++) other[b] = b % 3 == 0 ? "ab" : b % 3 == 1 ? "a" : "abc";
    other[1] = "";
    other[200] = "";
    other[2] = "\xff";
    for (const char* const* table : {tbl, static_cast<const char* const*>(other)}) {
        TblIndex index;
        tbl_index(table, &index);
        std::vector<std::string> texts = {"", "z", "{0a}", "\xE4", "\xff\xff"};
        for (int b = 0; b < 256; b++) {
            const std::string t = table[b];
            for (const std::string& s : {t, t + "x", t + "\n<new/>", t.substr(0, t.size() / 2)}) texts.push_back(s);
        }
        for (const std::string& s : texts) {
            size_t scan_len = 99, index_len = 99;
            const int scan = tbl_lookup(table, s.data(), s.size(), &scan_len);
            EXPECT_EQ(tbl_find(index, s.data(), s.size(), &index_len), scan) << s;
            if (scan >= 0) {
                EXPECT_EQ(index_len, scan_len) << s;
            }
        }
    }
}

TEST(StrCompare, PlaceholdersTakeTwoDigitsOfEitherCase) {
    unsigned char out[4] = {0};
    const char tmpl[] = "<a v=\"\xA3\xA3\"/>";
    std::string text = "<a v=\"0aFf\"/>rest";
    EXPECT_EQ(VEST_strCompare(tmpl, text.data(), text.size(), out), 13);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
}

TEST(StrCompare, Mismatches) {
    unsigned char out[4];
    const char tmpl[] = "<a v=\"\xA3\"/>";
    for (const char* s : {"<a v=\"1\"/>", "<a v=\"1G\"/>", "<a v=\"12\"/", "<b v=\"12\"/>", ""})
        EXPECT_EQ(VEST_strCompare(tmpl, s, strlen(s), out), -1) << s;
    // the text ends before the template: never read beyond what is there
    std::string whole = "<a v=\"12\"/>";
    EXPECT_EQ(VEST_strCompare(tmpl, whole.data(), whole.size() - 1, out), -1);
    EXPECT_EQ(VEST_strCompare(tmpl, whole.data(), 7, out), -1);
}

}  // namespace
