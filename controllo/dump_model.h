#pragma once
// A dump text read unit by unit the way the inserter reads it: the stanzas
// with their elements, table texts and line breaks, each placed in the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class UnitKind : unsigned char {
  kElement,  // one of the elements, ElementId in element
  kChar,     // a table text other than a line break
  kBreak,    // a table text that brings a line feed: bytes 1A, 1B, 1F
};

struct DumpUnit {
  UnitKind kind;
  bool guessed;             // read from a tag written wrongly (already reported)
  unsigned char byte;       // the table byte of kChar and kBreak
  int16_t element;          // ElementId for kElement (or a TagKind), else -1
  unsigned char values[8];  // the element's placeholder bytes
  uint32_t at;              // first byte that shows it (the '<' of an element)
  uint32_t end;             // one past its last byte
};

struct DumpStanza {
  std::string label;  // four hexadecimal digits, as the dumper writes them
  size_t at;          // the '<' of its start tag
  size_t label_at;    // the first digit of the label
  bool label_guessed; // its start tag was written wrongly (already reported)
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
