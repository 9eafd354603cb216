#include "text_layout.h"

#include <cctype>

#include "templates.h"

namespace {

bool shown_byte(unsigned char b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0x8B); }

bool letter_byte(unsigned char b) { return std::isalpha(b) || (b >= 0x80 && b <= 0x8B); }

}  // namespace

StanzaLayout lay_out(const std::string& text, const DumpStanza& st, int max_width, Findings* findings) {
  StanzaLayout lay;
  const size_t n = st.units.size();
  auto error = [&](size_t at, const std::string& message) {
    lay.unbalanced = true;
    if (findings) findings->push_back({at, true, st.label, message});
  };
  bool in_text = false;
  bool in_line = false;
  lay.gaps.emplace_back();
  auto end_line = [&]() { in_line = false; };
  for (size_t i = 0; i < n; ++i) {
    const DumpUnit& u = st.units[i];
    const bool open = u.kind == UnitKind::kElement && u.element == kElTextOpen;
    const bool close = u.kind == UnitKind::kElement && u.element == kElTextClose;
    if (open) {
      if (in_text) {
        error(st.units[lay.blocks.back().open].at, "<text> non chiuso: manca </text> prima del <text> seguente");
        lay.blocks.back().close = i;
      }
      lay.gap_end.push_back(u.at);
      lay.blocks.push_back({i, n});
      lay.gaps.emplace_back();
      in_text = true;
      end_line();
      continue;
    }
    if (close) {
      if (!in_text) error(u.at, "</text> senza <text> prima: manca un <text>?");
      else lay.blocks.back().close = i;
      in_text = false;
      end_line();
      continue;
    }
    if (!in_text) {
      if (!(u.kind == UnitKind::kElement && (u.element == kElPtr || u.element == kElRef))) lay.gaps.back().push_back(i);
      continue;
    }
    if (u.kind == UnitKind::kBreak) {
      end_line();
      continue;
    }
    // A line begins at its first character; elements before it show nothing.
    if (!in_line && u.kind != UnitKind::kChar) continue;
    if (!in_line) {
      lay.lines.push_back(TextLine{i, i, u.at, "", 0, 0, false, false});
      in_line = true;
    }
    TextLine& line = lay.lines.back();
    line.key.append(text, u.at, u.end - u.at);
    if (u.kind == UnitKind::kChar) line.last_unit = i;
    if (u.kind == UnitKind::kChar && shown_byte(u.byte)) {
      if (++line.width == max_width + 1 && max_width > 0) line.over_at = u.at;
      line.has_text = line.has_text || u.byte != ' ';
      line.has_letter = line.has_letter || letter_byte(u.byte);
    }
  }
  if (in_text) error(st.units[lay.blocks.back().open].at, "<text> non chiuso: manca </text> prima di </stanza>");
  lay.gap_end.push_back(st.end_at);
  return lay;
}

int lines_after(const DumpStanza& st, const StanzaLayout& lay, size_t from) {
  const int element = st.units[from].element;
  size_t stop = st.units.size();
  for (size_t i = from + 1; i < st.units.size(); ++i) {
    if (st.units[i].kind == UnitKind::kElement && st.units[i].element == element) {
      stop = i;
      break;
    }
  }
  // The box that holds the unit, or else the next one.
  for (const TextBlock& b : lay.blocks) {
    if (b.close <= from) continue;
    if (b.close < stop) stop = b.close;
    break;
  }
  int count = 0;
  for (const TextLine& l : lay.lines) {
    if (l.last_unit > from && l.first_unit < stop && l.has_text) ++count;
  }
  return count;
}
