// Copying the bytes of one part from the input into its part file.
#ifndef FENDOLA_COPY_PART_H
#define FENDOLA_COPY_PART_H

#include <cstdint>
#include <cstdio>

#include "byte_source.h"

// VEST_copiaParte: writes the n bytes from offset from of the input to
// part, in windows of the input as large as the source holds.
// @return kSplitOk (0); kSplitReadError (1) when the input holds fewer
//   bytes; kSplitWriteError (2) on a short write.
int VEST_copiaParte(ByteSource* in, uint64_t from, uint64_t n, FILE* part);

#endif
