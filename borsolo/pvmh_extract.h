// Extraction of every texture of a PVMH pack into its own file.
#ifndef BORSOLO_PVMH_EXTRACT_H
#define BORSOLO_PVMH_EXTRACT_H

#include <cstdio>

#include "vest/report.h"

// What an extraction came to.
enum PvmhResult {
    kPvmhOk = 0,
    kPvmhNotAPack = 1,           // the magic is not "PVMH"
    kPvmhReadFailed = 2,         // seek or read failed in the header or entry table, or going to a texture
    kPvmhTextureIncomplete = 3,  // the pack ends inside a texture
    kPvmhCannotCreate = 4,       // an output file cannot be created (or its name is no plain file name)
    kPvmhCannotWrite = 5,        // an output file cannot be written
    kPvmhTextureIsPack = 6,      // an entry's name leads to the pack being read
};

// Writes each texture i of pack (binary) to a file in directory out_dir
// ("" or "." for the current one) named by entry name i: 6160 bytes from
// the start of its 6176-byte slot.  Each finished file is reported as
// "name\n".  pack_path names the pack, so that no texture is written over
// it (null: no such check).  Each file is written beside its place and put
// there once complete: files finished before a failure stay, the one being
// written when a read or write fails leaves a file of its name that was
// there before as it was, and a new name absent (a device or other special
// file is only written to).  Results 3 to 6
// report their message, without a line end; 1 and 2 report nothing.
// @return a PvmhResult.
int VEST_estraiPVMH(FILE* pack, const char* pack_path, const char* out_dir, const Report* report);

#endif
