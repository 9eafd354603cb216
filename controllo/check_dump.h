#pragma once
// The check of a translator's edited dump text against the untranslated
// one before it goes into a script file: every problem with its line and
// column, and the figures of how far the translation has come.
#include <string>
#include <vector>

struct Diagnostic {
  int line;    // from 1
  int column;  // from 1, in characters
  bool error;  // false: a warning, the file can still be rebuilt
  std::string stanza;  // label, empty outside every stanza
  std::string message; // Italian, UTF-8
};

struct CheckOptions {
  int max_width = 0;  // longest text line shown on screen; 0: not checked
};

struct DumpStats {
  int stanzas = 0, text_lines = 0, changed = 0, unchanged = 0, errors = 0, warnings = 0;
  int original_lines = 0;  // text lines of the untranslated text (of the edited one when it cannot be read)
};

// edited: the translator's file as on disk (UTF-8 expected; LF or CR LF;
// byte-order mark accepted); original: the untranslated dump text (UTF-8).
// A file without errors reads in the inserter exactly as it reads here.
// out receives the diagnostics in file order; thread-safe.
void check_dump(const std::string& edited, const std::string& original, const CheckOptions& opt,
                std::vector<Diagnostic>* out, DumpStats* stats);

// "path:LINE:COLUMN: errore|avviso: [stanza] message" (no brackets when
// outside every stanza).
std::string format_diagnostic(const std::string& rel_path, const Diagnostic& d);

// The bytes for the inserter: an edited dump text (UTF-8, optional
// byte-order mark) in Windows-1252, line ends kept.
// @return false when a character has no Windows-1252 byte.
bool dump_text_for_insert(const std::string& edited, std::string* out);
