#include "cp1252.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp1252_to_utf8(all);
  std::string back;
  size_t bad = 99;
  ASSERT_TRUE(utf8_to_cp1252(utf8, &back, &bad));
  EXPECT_EQ(back, all);
  // One byte at a time too, so that a wrong mapping cannot hide behind a
  // neighbour.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_TRUE(utf8_to_cp1252(cp1252_to_utf8(one), &back, &bad)) << b;
    EXPECT_EQ(back, one) << b;
  }
}

TEST(Cp1252, KnownCharacters) {
  struct Case { unsigned char byte; const char* utf8; };
  const Case cases[] = {
      {0x41, "A"},          {0x80, "\xE2\x82\xAC"}, {0x81, "\xC2\x81"},     {0x85, "\xE2\x80\xA6"},
      {0x92, "\xE2\x80\x99"}, {0x9D, "\xC2\x9D"},   {0x9F, "\xC5\xB8"},     {0xA0, "\xC2\xA0"},
      {0xE0, "\xC3\xA0"},   {0xFF, "\xC3\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp1252_to_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
}

TEST(Cp1252, RefusesWhatHasNoByteWithItsOffset) {
  struct Case { const char* utf8; size_t offset; };
  const Case cases[] = {
      {"ab\xE2\x80\x9A\xCE\xB1", 5},   // U+03B1 has no byte; U+201A before it has
      {"ab\xC3", 2},                   // cut sequence
      {"x\xC0\x80", 1},                // overlong
      {"xy\xED\xA0\x80", 2},           // surrogate
      {"\xF4\x90\x80\x80", 0},         // above U+10FFFF
      {"abc\x80", 3},                  // lone continuation byte
      {"\xC3\xA9\xF0\x9F\x98\x80", 2}, // emoji
      {"\xC2\x80", 0},                 // U+0080 is not one of the code page's
  };
  for (const Case& c : cases) {
    std::string out;
    size_t bad = 999;
    EXPECT_FALSE(utf8_to_cp1252(c.utf8, &out, &bad)) << c.utf8;
    EXPECT_EQ(bad, c.offset) << c.utf8;
  }
}
