// Runs the two operations on bytes in memory, and lays out script files for
// them.
#ifndef SCRIBANT_FUZZ_SUPPORT_H
#define SCRIBANT_FUZZ_SUPPORT_H

#include <cstddef>
#include <string>

// Dump of a script file.  @return the worker's result; *text the dump text.
int fz_dump(const std::string& script, std::string* text);
// Insert of a dump text into *script, which holds the new file on success
// and is left as it was otherwise.
int fz_insert(const std::string& text, std::string* script);
// A script file around a block: 256-byte header with every moving word set.
std::string fz_script_of(const std::string& block);
// Lays out stanza bytes so the file meets the round-trip conditions: each
// stanza walked without an instruction running past its end, every pointer
// aimed at a unit boundary (choices taken from the bytes in pick).
std::string fz_conforming_block(const unsigned char* data, size_t size);

#endif
