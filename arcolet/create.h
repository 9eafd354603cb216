// Creation of an AFS archive from a list of files.
#ifndef ARCOLET_CREATE_H
#define ARCOLET_CREATE_H

#include <cstdint>
#include <cstdio>

#include "result.h"

// VEST_creaAFS: writes the n files named in names, in that order, as the
// members of a new archive: a 2048-byte header block (magic, count, table,
// zeros), then each member from a multiple of 2048, zero-filled up to the
// next one.  Each table entry is written as soon as its member is complete.
// archive is opened for binary writing and empty.  Inputs stream through a
// 32768-byte buffer.  Prints nothing.
// @return kCreateOk; kCreateArchiveWriteError when a write, seek or position
//   query on the archive fails, when n is more than the 255 entries the
//   header block holds (then nothing is written), or when the archive would
//   need an offset or size beyond 32 bits; kCreateInputError when an input
//   file cannot be opened or read, with its index (from 0) in *failed_input.
int VEST_creaAFS(FILE* archive, const char* const* names, uint32_t n, uint32_t* failed_input);

#endif
