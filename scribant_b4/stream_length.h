// The length of an open source, found the way both workers need it.
#ifndef SCRIBANT_B4_STREAM_LENGTH_H
#define SCRIBANT_B4_STREAM_LENGTH_H

#include <cstdio>

namespace b4 {

// Seeks to the end, takes the position and seeks back to the start.  A
// stream that cannot deliver a byte (a directory opened as a file) counts as
// unreadable rather than as a file of whatever length it claims.
// @return the length, or -1 when the stream cannot be read, positioned or
// measured.
long long stream_length(FILE* f);

}  // namespace b4

#endif
