#pragma once
// A dump text read unit by unit the way the inserter reads it: the stanzas
// with their elements, table texts and line breaks, each placed in the text.
#include <cstddef>
#include <string>
#include <vector>

enum class UnitKind {
  kElement,  // one of the elements, ElementId in element
  kChar,     // a table text other than a line break
  kBreak,    // a table text that brings a line feed: bytes 1A, 1B, 1F
};

struct DumpUnit {
  UnitKind kind;
  int element;              // ElementId for kElement, else -1
  unsigned char byte;       // the table byte of kChar and kBreak
  unsigned char values[8];  // the element's placeholder bytes
  size_t at;                // first byte that shows it (the '<' of an element)
  size_t end;               // one past its last byte
  bool guessed;             // read from a tag written wrongly (already reported)
};

struct DumpStanza {
  std::string label;  // four hexadecimal digits, as the dumper writes them
  size_t at;          // the '<' of its start tag
  size_t label_at;    // the first digit of the label
  bool closed;        // "</stanza>" was read
  size_t end_at;      // the '<' of "</stanza>", or where reading stopped
  std::vector<DumpUnit> units;
};

struct ParsedDump {
  bool root = false;       // the root start tag was read
  long num_stanze = -1;    // as written; -1 when it could not be read
  size_t num_at = 0;       // its first digit
  std::vector<DumpStanza> stanzas;
};
