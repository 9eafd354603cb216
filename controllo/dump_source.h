#pragma once
// An edited dump text as the checker reads it: decoded from UTF-8 into the
// Windows-1252 bytes the inserter will see, with the line and column of
// every byte so that each problem can be named where the translator sees it.
#include <cstdint>
#include <string>
#include <vector>

struct SourcePos {
  int line;
  int column;
};

struct DumpSource {
  std::string text;                  // Windows-1252, line feeds only
  std::vector<SourcePos> pos;        // per byte of text, plus the end
  std::vector<uint32_t> code_point;  // per byte: the character written there
  std::vector<bool> bad_utf8;        // per byte: a byte that is no UTF-8
};

// Stands in text for a character without a Windows-1252 byte: it begins no
// template and is no table text, so it is reported like any foreign one.
constexpr char kForeign = '\x81';

// Reads bytes (UTF-8, LF or CR LF, optional byte-order mark).
// @return empty, or why the file as a whole is not UTF-8 (Windows-1252,
//         UTF-16), in which case out is left empty.
std::string load_source(const std::string& bytes, DumpSource* out);
