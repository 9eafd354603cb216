// The strict checker against the script tool's inserter: arbitrary bytes as
// an edited dump text, checked against a fixed untranslated one; most
// inputs stand for one line of a clean translation (first byte: which), so
// that many of them pass the check and reach the inserter.  Whenever
// the check finds no error, the inserter takes the text, prints nothing,
// and writes exactly the block the checker's reading of the text gives:
// every stanza's bytes from its 8-byte place, each pointer aimed at its ref
// mark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/dump_fixture.h"
#include "check_dump.h"
#include "dump_parse.h"
#include "report_text.h"
#include "script_bytes.h"
#include "script_layout.h"
#include "templates.h"
#include "vest/bytes.h"

namespace {

constexpr size_t kHeader = 256;

// A script file with an empty block right after its header, and a tail.
std::string empty_script() {
  std::string f(kHeader, '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(&f[0]);
  write_le32(p + kBlockSizeOffset, kMinHeaderWord);
  write_le32(p + kBlockOffsetOffset, kHeader);
  f += std::string("\x08\0\0\0\xFF\xFF\xFF\xFF", 8);
  return f + "CODA";
}

unsigned hex_value(const std::string& s) { return static_cast<unsigned>(strtoul(s.c_str(), nullptr, 16)); }

// The block the checker's reading of the text stands for.
std::string expected_block(const ParsedDump& d) {
  const size_t n = d.stanzas.size();
  const size_t table = kEntrySize * n + kMinHeaderWord;
  std::string block(table, '\0');
  unsigned char* b = reinterpret_cast<unsigned char*>(&block[0]);
  write_le32(b, static_cast<uint32_t>(table));
  write_le32(b + table - kEntrySize, kEndMarker);
  std::string area;
  std::vector<size_t> refs(kMaxPointers + 1, SIZE_MAX), ptrs(kMaxPointers + 1, SIZE_MAX);
  for (size_t i = 0; i < n; ++i) {
    const DumpStanza& s = d.stanzas[i];
    unsigned char* entry = b + kFirstEntryOffset + kEntrySize * i;
    const unsigned label = hex_value(s.label);
    entry[0] = static_cast<unsigned char>(label >> 8);
    entry[1] = static_cast<unsigned char>(label);
    write_le16(entry + kEntryStartOffset, static_cast<uint32_t>(area.size() / kStanzaUnit));
    for (const DumpUnit& u : s.units) {
      if (u.kind != UnitKind::kElement) {
        area += static_cast<char>(u.byte);
        continue;
      }
      const size_t num = (size_t(u.values[1]) << 8) | u.values[2];
      if (u.element == kElRef) {
        refs[num] = area.size();
      } else if (u.element == kElPtr) {
        area += '\x03';
        area += static_cast<char>(u.values[0]);
        ptrs[num] = area.size();
        area += std::string(2, '\0');
      } else {
        const Element& el = kElements[u.element];
        area.append(reinterpret_cast<const char*>(el.code), el.ncode);
        area.append(reinterpret_cast<const char*>(u.values), el.nvalues);
      }
    }
    area.resize((area.size() + kStanzaUnit - 1) / kStanzaUnit * kStanzaUnit, '\0');
  }
  for (size_t k = 0; k < ptrs.size(); ++k) {
    if (ptrs[k] == SIZE_MAX) continue;
    if (refs[k] == SIZE_MAX) abort();  // the check passed a pointer without its ref mark
    write_le16(reinterpret_cast<unsigned char*>(&area[ptrs[k]]), static_cast<uint32_t>(refs[k]));
  }
  return block + area;
}

// The clean translation with line data[0] (modulo its line count) replaced
// by the rest of the input; one value past the lines: the input as it is.
std::string edited_text(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  if (size == 0) return raw;
  std::vector<std::string> lines(1);
  for (const char* p = fx::kTranslated; *p != '\0'; ++p) {
    if (*p == '\n') lines.emplace_back();
    else lines.back() += *p;
  }
  const size_t k = data[0] % (lines.size() + 1);
  if (k == lines.size()) return raw.substr(1);
  lines[k] = raw.substr(1);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string edited = edited_text(data, size);
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(edited, fx::kOriginal, CheckOptions(), &diags, &stats);
  if (stats.errors != 0) return 0;

  std::string text;
  if (!dump_text_for_insert(edited, &text)) abort();
  DumpSource src;
  if (!load_source(edited, &src).empty()) abort();
  ParsedDump parsed;
  Findings findings;
  parse_dump(src, &parsed, &findings);
  for (const Finding& f : findings)
    if (f.error) abort();

  const std::string script = empty_script();
  std::vector<unsigned char> out;
  std::string console;
  const Report report = vt::report_into(&console);
  const int r = scribant_insert_bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                      reinterpret_cast<const unsigned char*>(script.data()), script.size(), &out,
                                      &report);
  if (r != 0 || !console.empty()) abort();
  const std::string file(out.begin(), out.end());
  if (file.size() < kHeader + 4) abort();
  const uint32_t block_size = read_le32(out.data() + kBlockSizeOffset);
  if (file.size() != kHeader + block_size + 4 || file.compare(kHeader + block_size, 4, "CODA") != 0) abort();
  if (file.substr(kHeader, block_size) != expected_block(parsed)) abort();
  return 0;
}
