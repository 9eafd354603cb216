// What the check passes, the script tool's inserter reads as the text says:
// no character dropped, every pointer aimed at its ref mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_dump.h"
#include "cp1252.h"
#include "dump_fixture.h"
#include "files.h"
#include "report_text.h"
#include "script_bytes.h"
#include "tbl.h"

namespace {

const size_t kHeader = 256;

// A script file with an empty block (header word 8, end marker) and a tail.
std::string empty_script() {
  std::string f(kHeader, '\0');
  vt::put_le32(f, 120, 8);
  vt::put_le32(f, 124, kHeader);
  return f + vt::bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}) + "CODA";
}

struct Inserted {
  int result;
  std::string block;  // the new script block
  std::string console;
};

// Checks edited against the untranslated dump, then inserts it.
Inserted check_and_insert(const std::string& edited, const std::string& original) {
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(edited, original, CheckOptions(), &diags, &stats);
  for (const Diagnostic& d : diags) ADD_FAILURE() << format_diagnostic("t.txt", d);
  std::string text;
  EXPECT_TRUE(dump_text_for_insert(edited, &text));
  const std::string script = empty_script();
  std::vector<unsigned char> out;
  Inserted r{-99, "", ""};
  const Report console = vt::report_into(&r.console);
  r.result = scribant_insert_bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                   reinterpret_cast<const unsigned char*>(script.data()), script.size(), &out,
                                   &console);
  const std::string file(out.begin(), out.end());
  if (file.size() < kHeader + 4) return r;
  const uint32_t size = vt::get_le32(file, 120);
  EXPECT_EQ(file.substr(kHeader + size), "CODA");
  r.block = file.substr(kHeader, size);
  return r;
}

TEST(CheckAndInsert, CleanTranslationGoesInAsWritten) {
  const std::string t = fx::kTranslated;
  std::string crlf;
  for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string want =
      // table: header word, three entries (label, start / 8), end marker
      vt::bytes({0x14, 0, 0, 0, 0x01, 0x02, 0, 0, 0x01, 0x03, 6, 0, 0x02, 0x04, 10, 0, 0xFF, 0xFF, 0xFF, 0xFF}) +
      // 0102: op05, text, pointer to the ref mark at 48, op04, padding
      vt::bytes({0x05, 0x0B, 0x0C, 0x17, 0x01}) + "Ciao, viaggiatore." + "\x1F\x87" + " un piacere!" +
      vt::bytes({0x1B, 0x17, 0x00, 0x03, 0x10, 0x30, 0x00, 0x04, 0x01, 0x00, 0x00}) +
      // 0103: text with a selection, pause, text
      vt::bytes({0x17, 0x01}) + "Scegli:" + vt::bytes({0x17, 0x40, 0x00, 0x02}) + "S\x83\x1FNo" +
      vt::bytes({0x17, 0x00, 0x1D, 0xFF, 0x0F, 0x17, 0x01}) + "Vai." + vt::bytes({0x17, 0x00, 0x00}) +
      // 0204
      vt::bytes({0x17, 0x01}) + "Addio." + vt::bytes({0x17, 0x00, 0x00, 0, 0, 0, 0, 0});
  for (const std::string& edited : {t, crlf, "\xEF\xBB\xBF" + crlf}) {
    const Inserted r = check_and_insert(edited, fx::kOriginal);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(vt::hex(r.block), vt::hex(want));
  }
}

// Every text of the character table, written as UTF-8 inside a text box,
// goes in as its own byte (the untranslated box holds the same codes: a
// code added to a box is an error of its own).
TEST(CheckAndInsert, EveryTableCharacterWrittenAsUtf8) {
  const std::string head = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0A0B\">\n<text>";
  const std::string tail = "\n</text>\n</stanza>\n</vestriaDump>";
  std::string all;
  for (int b = 0; b < 256; ++b) all += cp1252_to_utf8(tbl[b]);
  const Inserted r = check_and_insert(head + all + tail, head + all + tail);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.console, "");
  std::string want = vt::bytes({0x0C, 0, 0, 0, 0x0A, 0x0B, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x17, 0x01});
  for (int b = 0; b < 256; ++b) want += static_cast<char>(b);
  want += vt::bytes({0x17, 0x00, 0, 0, 0, 0});  // padded to 264
  EXPECT_EQ(vt::hex(r.block), vt::hex(want));
}

}  // namespace
