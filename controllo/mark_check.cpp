#include "mark_check.h"

#include <map>

#include "dump_parse.h"
#include "templates.h"

namespace {

struct Mark {
  unsigned char type;
  size_t stanza;
  size_t at;
};

using Marks = std::map<unsigned, Mark>;

bool is_mark(const DumpUnit& u, int element) { return u.kind == UnitKind::kElement && u.element == element; }

unsigned mark_num(const DumpUnit& u) { return (unsigned(u.values[1]) << 8) | u.values[2]; }

std::string mark_text(int element, unsigned char type, unsigned num) {
  const unsigned char n[2] = {static_cast<unsigned char>(num >> 8), static_cast<unsigned char>(num)};
  return std::string(element == kElPtr ? "<ptr" : "<ref") + " type=\"" + hex_text(&type, 1) + "\" num=\"" +
         hex_text(n, 2) + "\"/>";
}

Marks marks_of(const ParsedDump& d, int element) {
  Marks m;
  for (size_t k = 0; k < d.stanzas.size(); ++k) {
    for (const DumpUnit& u : d.stanzas[k].units) {
      if (is_mark(u, element)) m.emplace(mark_num(u), Mark{u.values[0], k, u.at});
    }
  }
  return m;
}

void check_kind(const ReadDump& ed, const ReadDump& orig, int element, Findings* f) {
  const Marks want = marks_of(*orig.dump, element);
  const auto& es = ed.dump->stanzas;
  const auto& os = orig.dump->stanzas;
  std::map<unsigned, bool> seen;
  for (size_t k = 0; k < es.size(); ++k) {
    for (const DumpUnit& u : es[k].units) {
      if (!is_mark(u, element)) continue;
      const unsigned num = mark_num(u);
      const std::string text = mark_text(element, u.values[0], num);
      const auto w = want.find(num);
      if (w == want.end()) {
        f->push_back({u.at, true, es[k].label,
                      "segno " + text + " non presente nell'originale: i numeri dei segni non vanno cambiati"});
      } else if (seen[num]) {
        f->push_back({u.at, true, es[k].label, "segno " + text + " ripetuto: nell'originale c'è una volta sola"});
      } else if (w->second.type != u.values[0]) {
        f->push_back({u.at, true, es[k].label,
                      "segno " + text + " con il tipo cambiato: nell'originale è " +
                          mark_text(element, w->second.type, num)});
      } else if (w->second.stanza != k) {
        f->push_back({u.at, true, es[k].label,
                      "segno " + text + " spostato: nell'originale sta nella stanza " + os[w->second.stanza].label});
      }
      seen[num] = true;
    }
  }
  for (const auto& w : want) {
    if (seen[w.first]) continue;
    const size_t k = w.second.stanza;
    const bool here = k < es.size() && es[k].label == os[k].label;
    const size_t at = here ? es[k].at : ed.src->text.size();
    f->push_back({at, true, os[k].label,
                  "segno " + mark_text(element, w.second.type, w.first) +
                      " cancellato: rimetterlo dove sta nell'originale (riga " +
                      std::to_string(orig.src->pos(w.second.at).line) + ")"});
  }
}

}  // namespace

void check_structure(const ReadDump& ed, const ReadDump& orig, Findings* f) {
  const ParsedDump& e = *ed.dump;
  const ParsedDump& o = *orig.dump;
  if (e.root && e.num_stanze != o.num_stanze) {
    const unsigned char n[2] = {static_cast<unsigned char>(o.num_stanze >> 8), static_cast<unsigned char>(o.num_stanze)};
    f->push_back({e.num_at, true, "",
                  "numStanze=\"" + ed.src->text.substr(e.num_at, 4) + "\" diverso dall'originale numStanze=\"" +
                      hex_text(n, 2) + "\""});
  }
  if (e.root && e.num_stanze != long(e.stanzas.size()) && e.num_stanze == o.num_stanze) {
    f->push_back({e.num_at, true, "",
                  "numStanze=\"" + ed.src->text.substr(e.num_at, 4) + "\" ma il file ha " +
                      std::to_string(e.stanzas.size()) + " stanze"});
  }
  for (size_t k = 0; k < e.stanzas.size(); ++k) {
    const DumpStanza& s = e.stanzas[k];
    if (k >= o.stanzas.size()) {
      f->push_back({s.at, true, s.label,
                    "stanza in più: l'originale ha " + std::to_string(o.stanzas.size()) + " stanze"});
    } else if (s.label != o.stanzas[k].label && !s.label_guessed) {
      f->push_back({s.label_at, true, s.label,
                    "etichetta " + s.label + " diversa dall'originale: qui va la stanza " + o.stanzas[k].label});
    }
  }
  if (e.stanzas.size() < o.stanzas.size()) {
    const size_t missing = o.stanzas.size() - e.stanzas.size();
    const std::string& first = o.stanzas[e.stanzas.size()].label;
    f->push_back({ed.src->text.size(), true, "",
                  missing == 1 ? "manca la stanza " + first + " dell'originale"
                               : "mancano " + std::to_string(missing) + " stanze dell'originale, dalla " + first +
                                     " in poi"});
  }
}

void check_marks(const ReadDump& ed, const ReadDump& orig, Findings* f) {
  check_kind(ed, orig, kElPtr, f);
  check_kind(ed, orig, kElRef, f);
}

void check_limits(const ReadDump& ed, Findings* f) {
  size_t w = 0;
  for (const DumpStanza& s : ed.dump->stanzas) {
    w = (w + 7) / 8 * 8;
    if (w / 8 > 0xFFFF) {
      f->push_back({s.at, true, s.label, "la stanza comincerebbe oltre il limite del formato: il testo prima è troppo lungo"});
      return;
    }
    for (const DumpUnit& u : s.units) {
      if (is_mark(u, kElRef) && w > 0xFFFF) {
        f->push_back({u.at, true, s.label,
                      "il segno " + mark_text(kElRef, u.values[0], mark_num(u)) +
                          " finirebbe oltre i primi 64 KB del testo: il testo prima è troppo lungo"});
        return;
      }
      w += unit_bytes(u);
    }
  }
}
