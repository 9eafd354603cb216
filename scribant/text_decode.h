// A dump text's bytes as the inserter reads them: the text-mode reading of
// its file, done in memory.
#ifndef SCRIBANT_TEXT_DECODE_H
#define SCRIBANT_TEXT_DECODE_H

#include <cstddef>

// Copies in (n bytes) to out (room for n), taking each CR LF as one line
// feed, keeping a lone CR, stopping at a byte 1A.
// @return the number of characters stored.
size_t text_decode(const unsigned char* in, size_t n, char* out);

#endif
