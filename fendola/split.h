// Cutting a file of concatenated resources into part files.
#ifndef FENDOLA_SPLIT_H
#define FENDOLA_SPLIT_H

#include <cstdio>

#include "result.h"
#include "vest/report.h"

// VEST_splitta: writes each resource of the input (opened for binary
// reading) to its own file "part.%.3d" in directory out_dir ("" or "." for
// the current one), numbered from 1.  An L62C or GBIX resource is its
// header and the body its length field gives; anything else is an
// unrecognised part, announced with "%s TIPO SCONOSCIUTO\n", that runs to
// the end of the input, or with search up to the next L62C or GBIX header.
// Fewer than four bytes left end the work; they are written nowhere.
// in_path names the input, so that no part is written over it (null: no
// such check).  The input is read in large windows and never whole.
// @return kSplitOk (0); kSplitReadError (1) when the input cannot be read,
//   positioned or measured, or a resource is longer than the rest of it;
//   kSplitWriteError (2) when a part file cannot be written or closed;
//   kSplitCreateError (3) when a part file cannot be created;
//   kSplitPartIsInput (4) when a part's name leads to the input, before it
//   is opened; kSplitNoMemory (-1).  Each failure prints its
//   message (no line end) to report; part files stay on disk.
int VEST_splitta(FILE* in, const char* in_path, const char* out_dir, SplitSearch search, const Report* report);

#endif
