#include "check_dump.h"

#include <algorithm>

#include "cp1252.h"
#include "dump_compare.h"
#include "dump_parse.h"

namespace {

bool has_error(const Findings& f) {
  for (const Finding& x : f) {
    if (x.error) return true;
  }
  return false;
}

}  // namespace

void check_dump(const std::string& edited, const std::string& original, const CheckOptions& opt,
                std::vector<Diagnostic>* out, DumpStats* stats) {
  out->clear();
  *stats = DumpStats();
  DumpSource es;
  const std::string encoding = load_source(edited, &es);
  if (!encoding.empty()) {
    out->push_back({1, 1, true, "", encoding});
    stats->errors = 1;
    return;
  }
  Findings findings;
  ParsedDump ed;
  parse_dump(es, &ed, &findings);

  DumpSource os;
  ParsedDump od;
  Findings original_findings;
  const bool original_ok = load_source(original, &os).empty() && (parse_dump(os, &od, &original_findings), true) &&
                           !has_error(original_findings);
  if (!original_ok) {
    findings.push_back({0, true, "", "il dump originale non si legge: il confronto con l'originale è saltato"});
  }
  compare_dumps({&es, &ed}, {&os, original_ok ? &od : nullptr}, opt, &findings, stats);

  for (const Finding& x : findings) {
    const SourcePos p = es.pos(std::min(x.at, es.text.size()));
    out->push_back({p.line, p.column, x.error, x.stanza, x.message});
    ++(x.error ? stats->errors : stats->warnings);
  }
  std::stable_sort(out->begin(), out->end(), [](const Diagnostic& a, const Diagnostic& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

std::string format_diagnostic(const std::string& rel_path, const Diagnostic& d) {
  std::string s = rel_path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
                  (d.error ? "errore" : "avviso") + ": ";
  if (!d.stanza.empty()) s += "[" + d.stanza + "] ";
  return s + d.message;
}

bool dump_text_for_insert(const std::string& edited, std::string* out) {
  const size_t bom = edited.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  size_t bad = 0;
  return utf8_to_cp1252(edited.substr(bom), out, &bad);
}
