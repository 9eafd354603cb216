// Cutting a file of concatenated resources into part files.
#ifndef FENDOLA_SPLIT_H
#define FENDOLA_SPLIT_H

#include <cstdio>

#include "report.h"

// VEST_splitta: writes each resource of the input (opened for binary
// reading) to its own file "part.%.3d" in the current directory, numbered
// from 1.  An L62C or GBIX resource is its header and the body its length
// field gives; anything else is an unrecognised part, announced with
// "%s TIPO SCONOSCIUTO\n", that runs to the end of the input, or with search
// on up to the next L62C or GBIX header.  Fewer than four bytes left end the
// work; they are written nowhere.
// @return kSplitOk (0); kSplitReadError (1) when the input cannot be read,
//   positioned or measured, or a resource is longer than the rest of it;
//   kSplitWriteError (2) when a part file cannot be written or closed;
//   kSplitCreateError (3) when a part file cannot be created.  Each failure
//   prints its message (no line end) to report; part files stay on disk.
int VEST_splitta(FILE* in, ReportFn report, int search);

#endif
