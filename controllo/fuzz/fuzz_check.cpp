// Arbitrary bytes as an edited dump text, checked against a fixed
// untranslated one: never a read outside the text, diagnostics placed
// inside the file in file order and counted in the figures, and a text
// without errors always convertible for the inserter.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/dump_fixture.h"
#include "check_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string edited(reinterpret_cast<const char*>(data), size);
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(edited, fx::kOriginal, CheckOptions{12}, &diags, &stats);
  int lines = 1, errors = 0;
  for (char c : edited) lines += c == '\n';
  for (size_t i = 0; i < diags.size(); ++i) {
    const Diagnostic& d = diags[i];
    if (d.line < 1 || d.line > lines || d.column < 1 || d.message.empty()) abort();
    if (i > 0 && (d.line < diags[i - 1].line || (d.line == diags[i - 1].line && d.column < diags[i - 1].column)))
      abort();
    if (format_diagnostic("t.txt", d).empty()) abort();
    errors += d.error;
  }
  if (errors != stats.errors || int(diags.size()) - errors != stats.warnings) abort();
  std::string text;
  if (errors == 0 && !dump_text_for_insert(edited, &text)) abort();
  return 0;
}
