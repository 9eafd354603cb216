#include "tag_reading.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "tbl.h"
#include "templates.h"

namespace {

struct Attr {
  std::string name;
  std::string value;
  bool equals = false, open_quote = false, close_quote = false;
};

// A tag as written, read loosely so that whatever is wrong can be named.
struct Written {
  bool closing = false;
  std::string name;
  std::vector<Attr> attrs;
  bool gt = false, junk = false;
};

// One element or tag of the format with its template (no leading line feed).
struct Form {
  int id;
  const char* tmpl;
};

std::vector<Form> all_forms() {
  std::vector<Form> f;
  for (int e = 0; e < kElementCount; ++e) f.push_back({e, kElements[e].tmpl + 1});
  f.push_back({kTagStanzaStart, kStanzaTemplate + 1});
  f.push_back({kTagStanzaEnd, kStanzaEnd + 1});
  f.push_back({kTagRoot, kRootTemplate});
  f.push_back({kTagRootEnd, kRootEnd + 1});
  f.push_back({kTagNew, tbl[0x1A] + 1});
  f.push_back({kTagWait, tbl[0x1B] + 1});
  return f;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

Written parse_written(const std::string& s, size_t at, size_t end) {
  Written w;
  size_t p = at + 1;
  if (p < end && s[p] == '/') w.closing = true, ++p;
  while (p < end && is_name_char(s[p])) w.name += s[p++];
  while (p < end) {
    if (s[p] == ' ' || s[p] == '/') {
      ++p;
      continue;
    }
    if (s[p] == '>') {
      w.gt = true;
      break;
    }
    Attr a;
    while (p < end && is_name_char(s[p])) a.name += s[p++];
    if (a.name.empty()) {
      w.junk = true;
      break;
    }
    if (p < end && s[p] == '=') a.equals = true, ++p;
    if (p < end && s[p] == '"') a.open_quote = true, ++p;
    while (p < end && s[p] != '"' && s[p] != ' ' && s[p] != '/' && s[p] != '>') a.value += s[p++];
    if (p < end && s[p] == '"') a.close_quote = true, ++p;
    w.attrs.push_back(a);
  }
  return w;
}

// The written form of a template, read the same loose way; a placeholder
// stands as the single byte of kPlaceholder in the values.
Written parse_form(const char* tmpl) {
  const std::string t = tmpl;
  return parse_written(t, 0, t.size());
}

size_t placeholders(const std::string& v) {
  size_t n = 0;
  for (char c : v) n += c == kPlaceholder;
  return n;
}

size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min(std::min(row[j] + 1, row[j - 1] + 1), diag + (same ? 0 : 1));
      diag = up;
    }
  }
  return row[b.size()];
}

std::string form_text(const char* tmpl, const unsigned char* values, bool known) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = tmpl; *p != '\0'; ++p) {
    if (*p != kPlaceholder) {
      out += *p;
    } else if (known) {
      out += kHex[*values >> 4];
      out += kHex[*values & 0x0F];
      ++values;
    } else {
      out += "NN";
    }
  }
  return out;
}

const char* template_of(const std::vector<Form>& forms, int id) {
  for (const Form& f : forms) {
    if (f.id == id) return f.tmpl;
  }
  return "";
}

// Reads the written digits of each placeholder attribute into values,
// right-aligned, when they are hexadecimal and not too many.
bool read_values(const Written& w, const Written& form, unsigned char* values) {
  size_t k = 0;
  for (const Attr& fa : form.attrs) {
    const size_t n = placeholders(fa.value);
    if (n == 0) continue;
    const Attr* wa = nullptr;
    for (const Attr& a : w.attrs) {
      if (a.name == fa.name) wa = &a;
    }
    if (wa == nullptr || wa->value.empty() || wa->value.size() > 2 * n) return false;
    for (char c : wa->value) {
      if (!is_hex(c)) return false;
    }
    const std::string digits = std::string(2 * n - wa->value.size(), '0') + wa->value;
    for (size_t i = 0; i < n; ++i) values[k++] = static_cast<unsigned char>(std::stoul(digits.substr(2 * i, 2), nullptr, 16));
  }
  return true;
}

std::string shown(const std::string& s, size_t at, size_t end) { return s.substr(at, end - at); }

// Hexadecimal digits may be written in either case.
bool same_text(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Why a tag written with a known name and the right closing slash does not
// read as the form (or, for op1D, as either of its two forms).
std::string what_is_wrong(const Written& w, const std::vector<Form>& cands, const std::string& tag,
                          const std::string& suggestion, bool at_line_start) {
  const Written form = parse_form(cands[0].tmpl);
  const std::string name = "<" + std::string(w.closing ? "/" : "") + w.name + ">";
  if (w.junk) return "elemento " + name + " scritto male: la forma è " + suggestion;
  for (const Attr& a : w.attrs) {
    bool known = false;
    for (const Attr& fa : form.attrs) known = known || fa.name == a.name;
    if (!known) return "attributo " + a.name + " sconosciuto in " + name + ": la forma è " + suggestion;
  }
  for (const Attr& fa : form.attrs) {
    const Attr* wa = nullptr;
    for (const Attr& a : w.attrs) {
      if (a.name == fa.name) wa = &a;
    }
    if (wa == nullptr) return "manca l'attributo " + fa.name + " in " + name + ": la forma è " + suggestion;
    if (!wa->equals || !wa->open_quote || !wa->close_quote) {
      return "manca un " + std::string(wa->equals ? "\"" : "=") + " nell'attributo " + fa.name + " di " + name +
             ": scrivere " + fa.name + "=\"" + wa->value + "\"";
    }
    const size_t n = placeholders(fa.value);
    if (n == 0) {
      if (wa->value != fa.value) {
        return "valore " + fa.name + "=\"" + wa->value + "\" non accettato: serve " + fa.name + "=\"" + fa.value + "\"";
      }
      continue;
    }
    for (char c : wa->value) {
      if (!is_hex(c)) {
        return "il valore " + fa.name + "=\"" + wa->value + "\" ha caratteri che non sono cifre esadecimali (0-9, A-F)";
      }
    }
    bool width_ok = false;
    std::string widths;
    for (const Form& c : cands) {
      const Written cf = parse_form(c.tmpl);
      for (const Attr& ca : cf.attrs) {
        if (ca.name != fa.name) continue;
        const size_t digits = 2 * placeholders(ca.value);
        width_ok = width_ok || digits == wa->value.size();
        widths += (widths.empty() ? "" : " o ") + std::to_string(digits);
      }
    }
    if (!width_ok) {
      return "il valore " + fa.name + "=\"" + wa->value + "\" ha " + std::to_string(wa->value.size()) +
             (wa->value.size() == 1 ? " cifra" : " cifre") + ": ne servono " + widths +
             (suggestion.find("NN") == std::string::npos ? " (" + suggestion + ")" : "");
    }
  }
  if (!w.gt) return "elemento " + tag + " non chiuso: manca >";
  if (same_text(tag, suggestion)) {
    if (!at_line_start) return "l'elemento " + suggestion + " deve stare all'inizio di una riga";
    return "l'elemento " + suggestion + " non può stare qui";
  }
  return "elemento " + tag + " scritto male: forse " + suggestion + "?";
}

}  // namespace

std::string written_form(int taken_for) {
  const std::vector<Form> forms = all_forms();
  return form_text(template_of(forms, taken_for), nullptr, false);
}

TagReading read_tag(const std::string& s, size_t at) {
  TagReading r;
  size_t end = at + 1;
  while (end < s.size() && s[end] != '>' && s[end] != '\n' && s[end] != '<') ++end;
  if (end < s.size() && s[end] == '>') ++end;
  const Written w = parse_written(s, at, end);
  const std::string tag = shown(s, at, end);
  if (w.name.empty()) {
    r.end = at + 1;
    r.message = "carattere < da solo: per mostrare < scrivere <;";
    return r;
  }
  r.end = end;
  const bool at_line_start = at == 0 || s[at - 1] == '\n';
  const std::vector<Form> forms = all_forms();
  std::vector<Form> cands;
  for (const Form& f : forms) {
    const Written fw = parse_form(f.tmpl);
    if (fw.name == w.name && fw.closing == w.closing) cands.push_back(f);
  }
  if (cands.empty()) {
    // The nearest name, preferring the same closing slash.
    size_t best = 3;
    for (const Form& f : forms) {
      const Written fw = parse_form(f.tmpl);
      size_t d = edit_distance(w.name, fw.name) + (fw.closing != w.closing ? 1 : 0);
      if (d < best && d < fw.name.size()) best = d, cands.assign(1, f);
    }
    if (cands.empty()) {
      r.message = "elemento <" + std::string(w.closing ? "/" : "") + w.name +
                  "> sconosciuto: il formato non lo prevede (per mostrare < scrivere <;)";
      return r;
    }
    const std::string sugg = form_text(cands[0].tmpl, nullptr, false);
    r.taken_for = cands[0].id;
    r.values_known = read_values(w, parse_form(cands[0].tmpl), r.values);
    r.message = "elemento " + tag + " sconosciuto: forse " + sugg + "?";
    return r;
  }
  // op1D has two forms told apart by the width of their value.
  const Form* pick = &cands[0];
  for (const Form& c : cands) {
    unsigned char v[8];
    const Written cf = parse_form(c.tmpl);
    if (read_values(w, cf, v)) {
      bool exact = true;
      for (const Attr& ca : cf.attrs) {
        for (const Attr& a : w.attrs) {
          if (a.name == ca.name && placeholders(ca.value) && a.value.size() != 2 * placeholders(ca.value)) exact = false;
        }
      }
      if (exact) pick = &c;
    }
  }
  r.taken_for = pick->id;
  r.values_known = read_values(w, parse_form(pick->tmpl), r.values);
  const std::string sugg = form_text(pick->tmpl, r.values, r.values_known);
  r.message = what_is_wrong(w, cands, tag, sugg, at_line_start);
  return r;
}
