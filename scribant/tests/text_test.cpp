#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
