#pragma once
// Windows-1252 <-> UTF-8 over the whole code page.  The five bytes the code
// page leaves unassigned (81 8D 8F 90 9D) stand for the control characters
// of the same number, so that every byte survives a round trip.
#include <cstddef>
#include <string>

std::string cp1252_to_utf8(const std::string& bytes);

// The code point of one Windows-1252 byte.
unsigned cp1252_code_point(unsigned char byte);

// @return the Windows-1252 byte of a code point, or -1 when it has none.
int cp1252_byte(unsigned code_point);

// One well-formed UTF-8 sequence at utf8[at]: its code point and length.
// @return false for a sequence that is cut, overlong, a surrogate or above
// U+10FFFF.
bool utf8_decode_one(const std::string& utf8, size_t at, unsigned* code_point, size_t* length);

// @return false when utf8 is not well formed or a character has no
// Windows-1252 byte; *bad_offset = the byte offset in utf8 where it starts.
bool utf8_to_cp1252(const std::string& utf8, std::string* out, size_t* bad_offset);
