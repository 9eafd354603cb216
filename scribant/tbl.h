// The character table: the dump text that stands for each byte of a stanza.
#ifndef SCRIBANT_TBL_H
#define SCRIBANT_TBL_H

// tbl[b] is the text of byte b, without its terminating zero (no text holds
// a zero byte).  Every text differs from every other; where one text is a
// prefix of another ("\n" of "\n<new/>"), the longer one has the lower byte.
extern const char* const tbl[256];

struct TblIndex;
// tbl by the first character of its texts (str_compare.h), made once on
// first use and only read after.
const TblIndex& tbl_by_first();

#endif
