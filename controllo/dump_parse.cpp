#include "dump_parse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "char_hint.h"
#include "str_compare.h"
#include "tag_reading.h"
#include "tbl.h"
#include "templates.h"

namespace {

// s[at] begins the given tag's name, not a longer name: "\n<stanza" but not
// "\n<stanzaX".
bool begins_tag(const std::string& s, size_t at, const char* prefix) {
  const size_t n = strlen(prefix);
  if (s.compare(at, n, prefix) != 0) return false;
  return at + n >= s.size() || !std::isalnum(static_cast<unsigned char>(s[at + n]));
}

bool only_blank(const std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') return false;
  }
  return true;
}

std::string code_point_name(uint32_t cp) {
  char buf[16];
  snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

std::string foreign_message(const DumpSource& src, size_t at) {
  const uint32_t cp = src.code_point(at);
  const auto f = src.foreign.find(at);
  if (f != src.foreign.end() && f->second.bad_utf8) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(cp));
    return std::string("byte ") + buf + " non valido in UTF-8: il file mescola due codifiche; salvarlo con la codifica UTF-8";
  }
  if (cp == '\r') return "ritorno a capo (CR) senza a capo: salvare il file con fine riga LF o CR LF";
  std::string msg = "carattere " + code_point_name(cp) + " non presente nella tabella";
  if (cp == 0x1A) return msg + ": l'inseritore smetterebbe di leggere qui";
  const std::string hint = char_hint(cp, at > 0 ? src.code_point(at - 1) : 0);
  if (hint.empty()) return msg;
  if (cp == 0x0300 || cp == 0x0301) return msg + ": scrivere la lettera accentata " + hint + " al posto di lettera e accento";
  if (cp == '\t') return msg + ": scrivere spazi al suo posto";
  return msg + ": scrivere " + hint + " al suo posto";
}

DumpUnit make_unit(UnitKind kind, int element, unsigned char byte, size_t at, size_t end, bool guessed) {
  DumpUnit u{kind, guessed, byte, static_cast<int16_t>(element), {}, static_cast<uint32_t>(at),
             static_cast<uint32_t>(end)};
  return u;
}

class Parser {
 public:
  Parser(const DumpSource& src, ParsedDump* out, Findings* findings)
      : src_(src), s_(src.text), out_(out), findings_(findings) {}

  void run() {
    size_t c = root();
    while (c < s_.size()) {
      unsigned char v[8];
      if (size_t m = match_template(kStanzaTemplate, s_, c, v)) {
        c = stanza(c + 1, hex_text(v, 2), false, c + m);
        continue;
      }
      if (begins_tag(s_, c, "\n<stanza")) {
        const TagReading r = read_tag(s_, c + 1);
        const std::string label = r.taken_for == kTagStanzaStart && r.values_known ? hex_text(r.values, 2) : "????";
        label_ = label;
        error(c + 1, r.message);
        c = stanza(c + 1, label, true, r.end);
        continue;
      }
      label_ = "";
      if (size_t m = match_template(kRootEnd, s_, c, v)) {
        c += m;
        if (!only_blank(s_, c)) {
          size_t at = c;
          while (s_[at] == '\n' || s_[at] == ' ' || s_[at] == '\t' || s_[at] == '\r') ++at;
          error(at, "testo dopo </vestriaDump>: non viene letto");
        }
        return;
      }
      if (only_blank(s_, c)) return;
      c = between_stanzas(c);
    }
  }

 private:
  void error(size_t at, const std::string& message) { findings_->push_back({at, true, label_, message}); }

  // @return where the first stanza tag should stand.
  size_t root() {
    unsigned char v[8];
    if (size_t m = match_template(kRootTemplate, s_, 0, v)) {
      out_->root = true;
      out_->num_stanze = (long(v[0]) << 8) | v[1];
      out_->num_at = m - 6;
      return m;
    }
    if (!s_.empty() && s_[0] == '<') {
      const TagReading r = read_tag(s_, 0);
      error(0, r.taken_for == kTagRoot ? r.message
                                       : "manca l'intestazione " + written_form(kTagRoot) + " all'inizio del file");
      if (r.taken_for == kTagRoot && r.values_known) out_->num_stanze = (long(r.values[0]) << 8) | r.values[1];
    } else {
      error(0, "manca l'intestazione " + written_form(kTagRoot) + " all'inizio del file");
    }
    const size_t next = s_.find("\n<stanza");
    return next == std::string::npos ? s_.size() : next;
  }

  // Whatever stands after a stanza (or the root tag) where the next stanza
  // tag must follow directly. @return where reading goes on.
  size_t between_stanzas(size_t c) {
    size_t at = c;
    if (s_[at] == '\n') ++at;  // a blank line shows where the next one begins
    if (long(out_->stanzas.size()) >= out_->num_stanze && out_->num_stanze >= 0) {
      error(at, "testo dopo l'ultima stanza: non viene letto");
    } else {
      error(at, "testo fuori dalle stanze: tra </stanza> e la stanza seguente non ci può essere nulla, "
                "nemmeno una riga vuota");
    }
    size_t next = s_.size();
    for (const char* tag : {"\n<stanza", "\n</vestriaDump"}) {
      const size_t f = s_.find(tag, c + 1);
      if (f != std::string::npos && f < next) next = f;
    }
    return next;
  }

  // Reads a stanza's units from c on. @return where reading goes on.
  size_t stanza(size_t tag_at, const std::string& label, bool guessed, size_t c) {
    // The label's digits follow "<stanza label=\"".
    DumpStanza st{label, tag_at, tag_at + 15, guessed, false, 0, {}};
    label_ = label;
    for (;;) {
      st.end_at = c;
      if (c >= s_.size()) {
        error(tag_at, "stanza non chiusa: manca </stanza>");
        break;
      }
      unsigned char v[8];
      if (size_t m = match_template(kStanzaEnd, s_, c, v)) {
        st.end_at = c + 1;
        c += m;
        st.closed = true;
        break;
      }
      if (begins_tag(s_, c, "\n<stanza") || begins_tag(s_, c, "\n</vestriaDump")) {
        error(c + 1, "manca </stanza> prima di questa riga");
        break;
      }
      if (unit(&st, &c)) {
        st.closed = true;
        break;
      }
    }
    out_->stanzas.push_back(st);
    return c;
  }

  // Reads one unit at *c. @return true when it was a stanza end tag
  // written wrongly.
  bool unit(DumpStanza* st, size_t* c) {
    DumpUnit u = make_unit(UnitKind::kElement, -1, 0, *c, *c, false);
    if (s_[*c] == '\n') {
      for (int e = 0; e < kElementCount; ++e) {
        if (size_t m = match_template(kElements[e].tmpl, s_, *c, u.values)) {
          u.element = e;
          u.at = *c + 1;
          u.end = *c + m;
          st->units.push_back(u);
          *c += m;
          return false;
        }
      }
    }
    size_t len = 0;
    const int b = table_byte(s_, *c, &len);
    if (b >= 0) {
      u.byte = static_cast<unsigned char>(b);
      u.kind = b == 0x1A || b == 0x1B || b == 0x1F ? UnitKind::kBreak : UnitKind::kChar;
      u.end = *c + len;
      if (len > 1 && s_[*c] == '\n') u.at = *c + 1;
      st->units.push_back(u);
      *c += len;
      return false;
    }
    if (s_[*c] == '<') return tag(st, c);
    if (s_[*c] == '{' || s_[*c] == '}') {
      brace(st, c);
      return false;
    }
    error(*c, foreign_message(src_, *c));
    *c += 1;
    return false;
  }

  bool tag(DumpStanza* st, size_t* c) {
    const size_t at = *c;
    const TagReading r = read_tag(s_, at);
    error(at, r.message);
    *c = r.end;
    // The line feed before a tag belongs to it; it was read as byte 1F.
    const bool own_line = !st->units.empty() && st->units.back().kind == UnitKind::kBreak &&
                          st->units.back().byte == 0x1F && st->units.back().end == at;
    DumpUnit u = make_unit(UnitKind::kElement, r.taken_for, 0, at, r.end, true);
    memcpy(u.values, r.values, sizeof u.values);
    if (r.taken_for == kTagStanzaEnd) {
      if (own_line) st->units.pop_back();
      return true;
    }
    if (r.taken_for == kTagNew || r.taken_for == kTagWait) {
      u.kind = UnitKind::kBreak;
      u.element = -1;
      u.byte = r.taken_for == kTagNew ? 0x1A : 0x1B;
    } else if (r.taken_for < 0 || ((r.taken_for == kElPtr || r.taken_for == kElRef) && !r.values_known)) {
      return false;
    }
    if (own_line) st->units.pop_back();
    st->units.push_back(u);
    return false;
  }

  void brace(DumpStanza* st, size_t* c) {
    const size_t at = *c;
    // A code in lower case: "{", two hexadecimal digits, "}".
    static const char kCode[] = {'{', kPlaceholder, '}', '\0'};
    unsigned char byte = 0;
    if (match_template(kCode, s_, at, &byte) == 4) {
      std::string upper = s_.substr(at, 4);
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      error(at, "codice " + s_.substr(at, 4) + " in minuscolo: scrivere " + upper);
      const DumpUnit u = make_unit(UnitKind::kChar, -1, byte, at, at + 4, true);
      st->units.push_back(u);
      *c += 4;
      return;
    }
    if (s_[at] == '{') {
      error(at, "parentesi { da sola: per mostrare { scrivere {{ (un codice si scrive {NN}, con due cifre maiuscole)");
    } else {
      error(at, "parentesi } da sola: per mostrare } scrivere }}");
    }
    *c += 1;
  }

  const DumpSource& src_;
  const std::string& s_;
  ParsedDump* out_;
  Findings* findings_;
  std::string label_;
};

}  // namespace

void parse_dump(const DumpSource& src, ParsedDump* out, Findings* findings) {
  *out = ParsedDump();
  Parser(src, out, findings).run();
}

size_t match_template(const char* tmpl, const std::string& s, size_t at, unsigned char* values) {
  const int n = VEST_strCompare(tmpl, s.data() + at, s.size() - at, values);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

int table_byte(const std::string& s, size_t at, size_t* len) {
  return at < s.size() ? tbl_find(tbl_by_first(), s.data() + at, s.size() - at, len) : -1;
}

size_t unit_bytes(const DumpUnit& u) {
  if (u.kind != UnitKind::kElement) return 1;
  if (u.element == kElRef) return 0;
  if (u.element == kElPtr) return 4;
  if (u.element < 0 || u.element >= kElementCount) return 0;
  return size_t(kElements[u.element].ncode) + kElements[u.element].nvalues;
}

std::string hex_text(const unsigned char* bytes, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}
