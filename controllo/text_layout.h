#pragma once
// A stanza as the screen sees it: the text boxes between <text> and
// </text>, what lies outside them, and the lines shown inside.
#include <cstddef>
#include <string>
#include <vector>

#include "dump_model.h"
#include "finding.h"

struct TextLine {
  size_t first_unit;     // its first character in the stanza
  size_t last_unit;      // its last character
  size_t at;             // where it begins in the text
  std::string key;       // what it shows, for comparing with the untranslated line
  int width = 0;         // characters shown ({NN} codes count none)
  size_t over_at = 0;    // the first character past the width asked for
  bool has_text = false; // shows something other than spaces
  bool has_letter = false;
};

struct TextBlock {
  size_t open, close;  // unit indexes of <text> and </text> (units.size(): none)
};

struct StanzaLayout {
  std::vector<TextBlock> blocks;
  // Units outside every block, excluding ptr and ref marks: gaps[k] lies
  // before blocks[k] (the last one after the last block).
  std::vector<std::vector<size_t>> gaps;
  std::vector<size_t> gap_end;  // where each gap ends: a <text> or the stanza end
  std::vector<TextLine> lines;
  bool unbalanced = false;  // a <text> left open or a </text> without one
};

// max_width > 0 fills over_at.  Unbalanced tags go to findings when given.
StanzaLayout lay_out(const std::string& text, const DumpStanza& st, int max_width, Findings* findings);

// The count of lines with text that follow the unit at index from in its
// text box (or in the next box when it stands outside one), up to the next
// unit of the same element.
int lines_after(const DumpStanza& st, const StanzaLayout& lay, size_t from);
