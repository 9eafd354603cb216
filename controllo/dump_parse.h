#pragma once
// The strict reading of a dump text: every unit the inserter would read, and
// a finding wherever it would drop a character, stop, or read something
// other than what the text seems to say.
#include "dump_model.h"
#include "dump_source.h"
#include "finding.h"

void parse_dump(const DumpSource& src, ParsedDump* out, Findings* findings);

// Matches a template (placeholders take two hexadecimal digits of either
// case) at s[at]. @return the characters covered, or 0 when it does not match.
size_t match_template(const char* tmpl, const std::string& s, size_t at, unsigned char* values);

// Text to byte through the character table: the first byte whose text stands
// at s[at]. @return the byte, or -1; *len its text's length.
int table_byte(const std::string& s, size_t at, size_t* len);

// Bytes the inserter writes for a unit.
size_t unit_bytes(const DumpUnit& u);

// "0102": a label or a number as the dumper writes it.
std::string hex_text(const unsigned char* bytes, size_t n);
