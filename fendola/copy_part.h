// Copying the body of one resource into its part file.
#ifndef FENDOLA_COPY_PART_H
#define FENDOLA_COPY_PART_H

#include <cstdint>
#include <cstdio>

// VEST_copiaParte: copies length bytes from the input's position to part, in
// chunks of at most 32768 bytes read with 3 bytes of look-ahead.  With
// search on, the copy stops before the first "L62C" or "GBIX" that begins
// inside the body (also across two chunks) and leaves the input there, so
// that the header is read next.  A length of 0 or less copies nothing.
// @return kSplitOk (0) when the body is complete or a header was found;
//   kSplitReadError (1) when the input holds fewer bytes than the chunk or a
//   seek or position query fails; kSplitWriteError (2) on a short write.
int VEST_copiaParte(FILE* in, FILE* part, int64_t length, int search);

#endif
