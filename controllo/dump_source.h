#pragma once
// An edited dump text as the checker reads it: decoded from UTF-8 into the
// Windows-1252 bytes the inserter will see, one byte per character, so that
// a byte's line and column are those the translator sees in an editor.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SourcePos {
  int line;
  int column;
};

struct Foreign {
  uint32_t code_point;  // the character written there (the byte, when bad)
  bool bad_utf8;        // a byte that is no UTF-8
};

struct DumpSource {
  std::string text;                  // Windows-1252, line feeds only
  std::vector<size_t> line_starts;   // where each line begins in text
  std::map<size_t, Foreign> foreign; // characters without a Windows-1252 byte

  // Line and column (from 1) of text[at]; at may be text.size().
  SourcePos pos(size_t at) const;
  // The character written at text[at].
  uint32_t code_point(size_t at) const;
};

// Stands in text for a character without a Windows-1252 byte: it begins no
// template and is no table text, so it is reported like any foreign one.
constexpr char kForeign = '\x81';

// Longest file read: far beyond any dump text a script block can give.
constexpr size_t kMaxDumpText = 32u << 20;

// Reads bytes (UTF-8, LF or CR LF, optional byte-order mark).
// @return empty, or why the file as a whole cannot be read (Windows-1252,
//         UTF-16, line ends of CR alone, too large), in which case out is
//         left empty.
std::string load_source(const std::string& bytes, DumpSource* out);
