// Extraction of every member of an AFS archive into its own file.
#ifndef ARCOLET_EXTRACT_H
#define ARCOLET_EXTRACT_H

#include <cstdio>

#include "result.h"
#include "vest/report.h"

// VEST_estraiAFS: writes member n (from 1) of the archive to the file "%.2d"
// in directory out_dir ("" or "." for the current one), or "%.2d.<suffix>"
// with MemberNames::kNumbersAndType, printing "%s -%8d byte\n" for each to
// report (nothing when report is null).  archive is opened for binary
// reading; its table is read entry by entry, and members are streamed
// through one buffer of a megabyte.
// archive_path names the archive, so that no member is written over it
// (null: no such check).
// @return kExtractOk; kExtractNotAnArchive when the magic is not "AFS\0";
//   kExtractHeaderReadError when the magic, the count, an entry cannot be
//   read or a seek fails; kExtractMemberReadError when a member's bytes are
//   not all there; kExtractMemberCreateError when an output file cannot be
//   created; kExtractMemberWriteError when an output file cannot be written
//   or closed; kExtractMemberIsArchive when a member's name leads to the
//   archive, before anything is written to it; kExtractNoMemory when the
//   copy buffer cannot be allocated.  The member codes print their message
//   (no line end) to report.  Each member is written beside its place and
//   put there once complete: a failed member leaves a file of its name that
//   was there before as it was, and a new name absent (a device is written
//   directly); members done before stay.
int VEST_estraiAFS(FILE* archive, const char* archive_path, const char* out_dir, MemberNames names,
                   const Report* report);

#endif
