#include "dump_compare.h"

#include <map>

#include "code_check.h"
#include "mark_check.h"
#include "templates.h"
#include "text_layout.h"

namespace {

const char kOutside[] = "fuori da <text>…</text>";

bool same_unit(const DumpUnit& a, const DumpUnit& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != UnitKind::kElement) return a.byte == b.byte;
  if (a.element != b.element) return false;
  if (a.guessed || b.guessed) return true;  // its digits were reported already
  const size_t n = a.element >= 0 && a.element < kElementCount ? kElements[a.element].nvalues : 0;
  for (size_t i = 0; i < n; ++i) {
    if (a.values[i] != b.values[i]) return false;
  }
  return true;
}

std::string unit_text(const DumpSource& src, const DumpUnit& u) {
  if (u.kind == UnitKind::kBreak && u.byte == 0x1F) return "un a capo";
  return src.text.substr(u.at, u.end - u.at);
}

// Outside the text boxes everything is the game's own code: it must stay
// as the untranslated dump has it.  One finding per gap at most.
void compare_gap(const ReadDump& ed, const DumpStanza& es, const StanzaLayout& el, const ReadDump& orig,
                 const DumpStanza& os, const StanzaLayout& ol, size_t g, Findings* f) {
  static const std::vector<size_t> kNone;
  const std::vector<size_t>& eg = g < el.gaps.size() ? el.gaps[g] : kNone;
  const std::vector<size_t>& og = g < ol.gaps.size() ? ol.gaps[g] : kNone;
  for (size_t i = 0; i < eg.size() || i < og.size(); ++i) {
    if (i < eg.size() && i < og.size() && same_unit(es.units[eg[i]], os.units[og[i]])) continue;
    if (i >= eg.size()) {
      const size_t at = g < el.gap_end.size() ? el.gap_end[g] : el.gap_end.back();
      f->push_back({at, true, es.label,
                    std::string(kOutside) + " manca " + unit_text(*orig.src, os.units[og[i]]) + " dell'originale"});
      return;
    }
    const DumpUnit* up = &es.units[eg[i]];
    // A line feed before text that lost its <text>: the text is the news.
    if (up->kind == UnitKind::kBreak && up->byte == 0x1F && i + 1 < eg.size() &&
        es.units[eg[i + 1]].kind == UnitKind::kChar && es.units[eg[i + 1]].byte >= 0x20) {
      up = &es.units[eg[i + 1]];
    }
    const DumpUnit& u = *up;
    if (u.kind == UnitKind::kChar && u.byte >= 0x20) {
      f->push_back({u.at, true, es.label,
                    "testo " + std::string(kOutside) + ": il gioco non lo mostra (manca un <text>?)"});
    } else if (u.kind == UnitKind::kBreak && u.byte == 0x1F) {
      f->push_back({u.at + 1, true, es.label,
                    "a capo in più " + std::string(kOutside) + ": verrebbe inserito come codice {1F}"});
    } else {
      const std::string want = i < og.size() ? unit_text(*orig.src, os.units[og[i]]) : "nulla";
      f->push_back({u.at, true, es.label,
                    std::string(kOutside) + " l'originale ha " + want + ", qui " + unit_text(*ed.src, u) +
                        ": fuori dal testo va lasciato tutto com'era"});
    }
    return;
  }
}

void compare_stanza(const ReadDump& ed, const DumpStanza& es, const StanzaLayout& el, const ReadDump& orig,
                    const DumpStanza& os, const StanzaLayout& ol, Findings* f, DumpStats* stats) {
  for (size_t g = 0; g < el.gaps.size() || g < ol.gaps.size(); ++g) compare_gap(ed, es, el, orig, os, ol, g, f);
  if (!el.unbalanced && !ol.unbalanced && el.blocks.size() != ol.blocks.size()) {
    f->push_back({es.at, true, es.label,
                  "la stanza ha " + std::to_string(el.blocks.size()) + " blocchi <text>…</text>, l'originale " +
                      std::to_string(ol.blocks.size())});
  }
  check_box_codes(ed, es, el, orig, os, ol, f);
  // Elements that say how many lines follow them: as many as before.
  std::vector<size_t> esel, osel;
  for (size_t i = 0; i < es.units.size(); ++i)
    if (es.units[i].kind == UnitKind::kElement && es.units[i].element == kElSelection) esel.push_back(i);
  for (size_t i = 0; i < os.units.size(); ++i)
    if (os.units[i].kind == UnitKind::kElement && os.units[i].element == kElSelection) osel.push_back(i);
  for (size_t j = 0; j < esel.size() && j < osel.size(); ++j) {
    const int now = lines_after(es, el, esel[j]), before = lines_after(os, ol, osel[j]);
    if (now == before) continue;
    f->push_back({es.units[esel[j]].at, false, es.label,
                  "dopo " + unit_text(*ed.src, es.units[esel[j]]) + " l'originale ha " + std::to_string(before) +
                      (before == 1 ? " riga" : " righe") + " di testo, qui " + std::to_string(now) +
                      ": il gioco ne aspetta " + std::to_string(before)});
  }
  std::map<std::string, int> untranslated;
  for (const TextLine& l : ol.lines)
    if (l.has_text) ++untranslated[l.key];
  std::vector<const TextLine*> equal;
  int changed = 0;
  for (const TextLine& l : el.lines) {
    if (!l.has_text) continue;
    auto it = untranslated.find(l.key);
    if (it != untranslated.end() && it->second > 0) {
      --it->second;
      equal.push_back(&l);
    } else {
      ++changed;
    }
  }
  stats->changed += changed;
  stats->unchanged += int(equal.size());
  if (changed == 0) return;
  for (const TextLine* l : equal) {
    if (l->has_letter) {
      f->push_back({l->at, false, es.label, "riga uguale all'originale in una stanza già tradotta: manca la traduzione?"});
    }
  }
}

// The stanza's <text> and </text> tags in order, as "()(": how its boxes
// open and close.
std::string box_tags(const DumpStanza& st) {
  std::string tags;
  for (const DumpUnit& u : st.units) {
    if (u.kind != UnitKind::kElement) continue;
    if (u.element == kElTextOpen) tags += '(';
    if (u.element == kElTextClose) tags += ')';
  }
  return tags;
}

}  // namespace

void compare_dumps(const ReadDump& ed, const ReadDump& orig, const CheckOptions& opt, Findings* f, DumpStats* stats) {
  const auto& es = ed.dump->stanzas;
  stats->stanzas = int(es.size());
  if (orig.dump) {
    check_structure(ed, orig, f);
    check_marks(ed, orig, f);
  }
  check_limits(ed, f);
  if (!orig.dump) stats->original_lines = -1;
  if (orig.dump) {
    for (const DumpStanza& os : orig.dump->stanzas)
      for (const TextLine& l : lay_out(orig.src->text, os, 0, nullptr).lines) stats->original_lines += l.has_text;
  }
  for (size_t k = 0; k < es.size(); ++k) {
    Findings tags;
    const StanzaLayout el = lay_out(ed.src->text, es[k], opt.max_width, &tags);
    for (const TextLine& l : el.lines) {
      if (!l.has_text) continue;
      ++stats->text_lines;
      if (opt.max_width > 0 && l.width > opt.max_width) {
        f->push_back({l.over_at, false, es[k].label,
                      "riga di testo di " + std::to_string(l.width) + " caratteri: supera la larghezza di " +
                          std::to_string(opt.max_width)});
      }
    }
    const bool paired = orig.dump && k < orig.dump->stanzas.size() &&
                        (orig.dump->stanzas[k].label == es[k].label || es[k].label_guessed);
    if (!paired) {
      f->insert(f->end(), tags.begin(), tags.end());
      for (const TextLine& l : el.lines) stats->changed += l.has_text;
      continue;
    }
    const DumpStanza& os = orig.dump->stanzas[k];
    const StanzaLayout ol = lay_out(orig.src->text, os, 0, nullptr);
    // A box the game itself leaves open is no translator's fault.
    if (box_tags(es[k]) != box_tags(os)) f->insert(f->end(), tags.begin(), tags.end());
    compare_stanza(ed, es[k], el, orig, os, ol, f, stats);
  }
  if (stats->original_lines < 0) stats->original_lines = stats->text_lines;
}
