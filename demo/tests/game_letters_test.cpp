#include "game_letters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DumpTextLetters, TheTwelveLettersBecomeSingleBytes) {
    struct Case {
        const char* utf8;
        const char* dump;
    } cases[] = {
        {"città", "citt\xE0"},
        {"àèéìòù", "\xE0\xE8\xE9\xEC\xF2\xF9"},
        {"ÀÈÉÌÒÙ", "\xC0\xC8\xC9\xCC\xD2\xD9"},
        {"plain ASCII, as it is: 1+1=2", "plain ASCII, as it is: 1+1=2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(demo::toDumpText(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.dump) << c.utf8;
    }
}

TEST(DumpTextLetters, OtherCharactersAreRefused) {
    for (const char* s : {"\xC3\xA4",          // ä: Windows-1252 has it, the game's table does not
                          "\xE2\x82\xAC",      // the euro sign
                          "ok\xC3",            // a lead byte at the very end
                          "\xC3" "a",          // a lead byte followed by ASCII
                          "\xE0"}) {           // a Windows-1252 byte where UTF-8 was expected
        std::string out;
        EXPECT_FALSE(demo::toDumpText(s, out)) << s;
    }
}

}  // namespace
