// The matcher with which every piece of a dump text is recognised.
#ifndef SCRIBANT_STR_COMPARE_H
#define SCRIBANT_STR_COMPARE_H

#include <cstddef>

// In a template this byte stands for two hexadecimal digits of the text.
const char kPlaceholder = '\xA3';

// Matches the template tmpl (zero-terminated) against the avail characters
// of text.  Each placeholder takes two hexadecimal digits (either case) and
// stores their value as the next byte of out, in order; out needs one byte
// per placeholder.  A pair that is not two hexadecimal digits refuses the
// match.  Bytes stored before a mismatch stay stored.
// @return the number of text characters the template covers, or -1.
int VEST_strCompare(const char* tmpl, const char* text, size_t avail, unsigned char* out);

// Text to byte through a character table: the first byte value, in ascending
// order, whose text stands at the start of text.
// @return the byte (0-255) with its text's length in *len, or -1.
int tbl_lookup(const char* const table[256], const char* text, size_t avail, size_t* len);

// A table's byte values by the first character of their texts, each run in
// ascending order: the same lookup then compares the few texts that begin
// as the text does, not up to 256 of them for every character of a script.
struct TblIndex {
    const char* const* table;
    unsigned short start[257];  // the bytes whose texts begin with c: order[start[c] .. start[c + 1])
    unsigned char order[256];
    int empty;                  // the lowest byte of an empty text (which stands anywhere), or 256
};
void tbl_index(const char* const table[256], TblIndex* out);

// tbl_lookup(index.table, text, avail, len), through the index.
int tbl_find(const TblIndex& index, const char* text, size_t avail, size_t* len);

#endif
