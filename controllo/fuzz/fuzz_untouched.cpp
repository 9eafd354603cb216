// Arbitrary stanza bytes written as a dump text the way the dumper writes
// them, then checked against themselves: an untouched dump text is never
// reported, whatever codes the game's stanzas hold.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check_dump.h"
#include "cp1252.h"
#include "opcodes.h"
#include "tbl.h"
#include "templates.h"

namespace {

std::string dump_of(const uint8_t* data, size_t size) {
  // Stanzas: a length byte, then that many bytes, while bytes remain.
  std::vector<std::string> stanzas;
  for (size_t i = 0; i < size;) {
    const size_t n = std::min<size_t>(data[i], size - i - 1);
    stanzas.emplace_back(reinterpret_cast<const char*>(data + i + 1), n);
    i += 1 + n;
  }
  char buf[kMaxElementText];
  unsigned char v[8];
  v[0] = static_cast<unsigned char>(stanzas.size() >> 8);
  v[1] = static_cast<unsigned char>(stanzas.size());
  std::string out(buf, fill_template(kRootTemplate, v, buf));
  unsigned num = 0;
  for (size_t k = 0; k < stanzas.size(); ++k) {
    v[0] = static_cast<unsigned char>(k >> 8);
    v[1] = static_cast<unsigned char>(k);
    out.append(buf, fill_template(kStanzaTemplate, v, buf));
    const auto* p = reinterpret_cast<const unsigned char*>(stanzas[k].data());
    for (size_t at = 0; at < stanzas[k].size();) {
      const Unit u = op_decode(p + at, stanzas[k].size() - at);
      if (u.element == kTableText) {
        out += tbl[p[at]];
      } else if (u.element == kElPtr) {
        const unsigned char pv[3] = {p[at + 1], static_cast<unsigned char>(num >> 8), static_cast<unsigned char>(num)};
        ++num;
        out.append(buf, fill_template(kElements[kElPtr].tmpl, pv, buf));
      } else {
        out.append(buf, fill_template(kElements[u.element].tmpl, p + at + kElements[u.element].ncode, buf));
      }
      at += u.length;
    }
    out += kStanzaEnd;
  }
  return cp1252_to_utf8(out + kRootEnd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string dump = dump_of(data, size);
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(dump, dump, CheckOptions(), &diags, &stats);
  if (!diags.empty() || stats.changed != 0 || stats.unchanged != stats.text_lines) abort();
  return 0;
}
