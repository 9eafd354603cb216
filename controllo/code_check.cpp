#include "code_check.h"

#include "templates.h"

namespace {

// A byte the screen shows as a character; every other table text in a box
// is written {NN} and is a code.
bool code_byte(unsigned char b) { return !((b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0x8B)); }

// The units of the codes inside block b, in order.  @return false when the
// box holds a code written wrongly: that one is reported already.
bool box_codes(const DumpStanza& st, const TextBlock& b, std::vector<size_t>* out) {
  for (size_t i = b.open + 1; i < b.close && i < st.units.size(); ++i) {
    if (st.units[i].guessed) return false;
    if (st.units[i].kind == UnitKind::kChar && code_byte(st.units[i].byte)) out->push_back(i);
  }
  return true;
}

std::string code_text(const DumpSource& src, const DumpUnit& u) { return src.text.substr(u.at, u.end - u.at); }

// The untranslated line that holds unit i, quoted; the box's first line
// when the code stands on a line of its own.
std::string line_of(const StanzaLayout& lay, const TextBlock& b, size_t i) {
  const TextLine* first = nullptr;
  for (const TextLine& l : lay.lines) {
    if (l.first_unit <= b.open || l.first_unit >= b.close) continue;
    if (first == nullptr) first = &l;
    if (l.first_unit <= i && i <= l.last_unit && l.has_text) return "\"" + l.key + "\"";
  }
  return first != nullptr ? "\"" + first->key + "\"" : "vuota";
}

}  // namespace

void check_box_codes(const ReadDump& ed, const DumpStanza& es, const StanzaLayout& el, const ReadDump& orig,
                     const DumpStanza& os, const StanzaLayout& ol, Findings* f) {
  if (el.unbalanced || ol.unbalanced || el.blocks.size() != ol.blocks.size()) return;
  for (size_t k = 0; k < el.blocks.size(); ++k) {
    std::vector<size_t> ec, oc;
    if (!box_codes(es, el.blocks[k], &ec) || !box_codes(os, ol.blocks[k], &oc)) continue;
    size_t i = 0;
    while (i < ec.size() && i < oc.size() && es.units[ec[i]].byte == os.units[oc[i]].byte) ++i;
    if (i == ec.size() && i == oc.size()) continue;
    // The first code where the two boxes part: one the original has here
    // and the translation lacks (or has later), or one it adds.
    int missing = -1, extra = -1;
    for (size_t j = i; j < oc.size() && missing < 0; ++j) {
      size_t left = 0, right = 0;
      for (size_t x : oc) left += os.units[x].byte == os.units[oc[j]].byte;
      for (size_t x : ec) right += es.units[x].byte == os.units[oc[j]].byte;
      if (left > right) missing = int(j);
    }
    for (size_t j = i; j < ec.size() && extra < 0; ++j) {
      size_t left = 0, right = 0;
      for (size_t x : oc) left += os.units[x].byte == es.units[ec[j]].byte;
      for (size_t x : ec) right += es.units[x].byte == es.units[ec[j]].byte;
      if (right > left) extra = int(j);
    }
    const size_t box_at = es.units[el.blocks[k].open].at;
    if (missing >= 0) {
      const DumpUnit& u = os.units[oc[missing]];
      f->push_back({box_at, true, es.label,
                    "manca il codice " + code_text(*orig.src, u) + " della riga originale " +
                        line_of(ol, ol.blocks[k], oc[missing]) + ": i codici del gioco vanno lasciati nel testo"});
    } else if (extra >= 0) {
      const DumpUnit& u = es.units[ec[extra]];
      f->push_back({u.at, true, es.label,
                    "codice " + code_text(*ed.src, u) + " in più: non è nel testo originale " +
                        line_of(ol, ol.blocks[k], ol.blocks[k].open + 1)});
    } else {
      const DumpUnit& u = es.units[ec[i]];
      f->push_back({u.at, true, es.label,
                    "codice " + code_text(*ed.src, u) + " spostato: nella riga originale " +
                        line_of(ol, ol.blocks[k], oc[i]) + " i codici vengono in un altro ordine"});
    }
  }
}
