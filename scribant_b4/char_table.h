// The character table of the 0.1Beta4 build: the suite's table with the
// accented letters 80-8B shown as braced hexadecimal, so every text is ASCII.
#ifndef SCRIBANT_B4_CHAR_TABLE_H
#define SCRIBANT_B4_CHAR_TABLE_H

namespace b4 {

// The 256 texts, indexed by byte value (built once, then constant).
const char* const* b4_table();

}  // namespace b4

#endif
