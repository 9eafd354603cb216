#include "char_hint.h"

namespace {

struct Hint {
  uint32_t code_point;
  const char* text;
};

// Punctuation of word processors and keyboards, and letters whose accent
// the table lacks: the nearest text the table holds.
const Hint kHints[] = {
    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},   {0x00B4, "'"},
    {0x02BC, "'"},   {0x2039, "'"},   {0x203A, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},
    {0x201F, "\""},  {0x00AB, "\""},  {0x00BB, "\""},  {0x2033, "\""},  {0x2026, "..."}, {0x2010, "-"},
    {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},   {0x2212, "-"},
    {0x2022, "-"},   {0x00A0, " "},   {0x2007, " "},   {0x2009, " "},   {0x202F, " "},   {0x0009, " "},
    {0x20AC, "EUR"}, {0x2122, "TM"},  {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x00A1, "!"},   {0x00BF, "?"},
    {0x00D7, "x"},
    // a
    {0x00E1, "à"}, {0x00E2, "à"}, {0x00E3, "à"}, {0x00E4, "à"}, {0x00E5, "à"}, {0x0101, "à"},
    {0x00C1, "À"}, {0x00C2, "À"}, {0x00C3, "À"}, {0x00C4, "À"}, {0x00C5, "À"}, {0x0100, "À"},
    // e: è for the accents nearer the grave one
    {0x00EA, "è"}, {0x00EB, "è"}, {0x0113, "è"}, {0x011B, "è"}, {0x0119, "è"},
    {0x00CA, "È"}, {0x00CB, "È"}, {0x0112, "È"}, {0x011A, "È"}, {0x0118, "È"},
    // i
    {0x00ED, "ì"}, {0x00EE, "ì"}, {0x00EF, "ì"}, {0x012B, "ì"},
    {0x00CD, "Ì"}, {0x00CE, "Ì"}, {0x00CF, "Ì"}, {0x012A, "Ì"},
    // o
    {0x00F3, "ò"}, {0x00F4, "ò"}, {0x00F5, "ò"}, {0x00F6, "ò"}, {0x00F8, "ò"}, {0x014D, "ò"},
    {0x00D3, "Ò"}, {0x00D4, "Ò"}, {0x00D5, "Ò"}, {0x00D6, "Ò"}, {0x00D8, "Ò"}, {0x014C, "Ò"},
    // u
    {0x00FA, "ù"}, {0x00FB, "ù"}, {0x00FC, "ù"}, {0x016B, "ù"},
    {0x00DA, "Ù"}, {0x00DB, "Ù"}, {0x00DC, "Ù"}, {0x016A, "Ù"},
    // letters the table has only without an accent
    {0x00E7, "c"}, {0x00C7, "C"}, {0x00F1, "n"}, {0x00D1, "N"}, {0x00FD, "y"}, {0x00FF, "y"},
    {0x00DD, "Y"}, {0x0178, "Y"}, {0x0161, "s"}, {0x0160, "S"}, {0x017E, "z"}, {0x017D, "Z"},
    {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00C6, "AE"}, {0x0153, "oe"}, {0x0152, "OE"}, {0x00F0, "d"},
    {0x00D0, "D"}, {0x00FE, "th"}, {0x00DE, "Th"}, {0x0192, "f"},
};

// A grave or acute accent written as a mark after its letter.
std::string combined(uint32_t mark, uint32_t letter) {
  static const char kGraveBase[] = "aeiouAEIOU";
  static const char* const kGrave[] = {"à", "è", "ì", "ò", "ù", "À", "È", "Ì", "Ò", "Ù"};
  for (int i = 0; i < 10; ++i) {
    if (letter != static_cast<unsigned char>(kGraveBase[i])) continue;
    if (mark == 0x0300) return kGrave[i];
    if (mark == 0x0301) return i == 1 ? "é" : i == 6 ? "É" : kGrave[i];
  }
  return "";
}

}  // namespace

std::string char_hint(uint32_t code_point, uint32_t prev) {
  if (code_point == 0x0300 || code_point == 0x0301) return combined(code_point, prev);
  for (const Hint& h : kHints) {
    if (h.code_point == code_point) return h.text;
  }
  return "";
}
