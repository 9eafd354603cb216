// Extraction of every member of an AFS archive into its own file.
#ifndef ARCOLET_EXTRACT_H
#define ARCOLET_EXTRACT_H

#include <cstdio>

#include "report.h"

// VEST_estraiAFS: writes member n (from 1) of the archive to the file "%.2d"
// in the current directory, or "%.2d.<suffix>" when with_suffix is nonzero,
// printing "%s -%8d byte\n" for each to report (nothing when report is null).
// archive is opened for binary reading; its table is read entry by entry,
// and members are streamed through one 32768-byte buffer.
// @return kAfsOk (0); kAfsNotAnArchive (1) when the magic is not "AFS\0";
//   kAfsHeaderReadError (2) when the magic, the count, an entry cannot be
//   read or a seek fails; kAfsMemberReadError (3) when a member's bytes are
//   not all there; kAfsMemberCreateError (4) when an output file cannot be
//   created; kAfsMemberWriteError (5) when an output file cannot be written
//   or closed.  Codes 3 to 5 print their message (no line end) to report
//   and delete the member being written; members done before stay.
int VEST_estraiAFS(FILE* archive, ReportFn report, int with_suffix);

#endif
