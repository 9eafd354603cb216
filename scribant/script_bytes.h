// Scribant's two operations on bytes in memory, for programs that run them
// in-process: no files, no console, nothing shared between calls, so any
// number may run at once on different threads.
#ifndef SCRIBANT_SCRIPT_BYTES_H
#define SCRIBANT_SCRIPT_BYTES_H

#include <cstddef>
#include <string>
#include <vector>

#include "vest/report.h"

// The dump text (Windows-1252 bytes, lines ended CR LF, exactly what
// `Scribant -e` writes) and the log text (exactly what it writes to the .log)
// of a script file.  The analysis pass's console lines are not kept.
// @return kOk (0) or Scribant's result code; after a failure both texts
//         hold what the program would have left in its files.
int scribant_dump_bytes(const unsigned char* script, size_t n, std::string* dump, std::string* log);

// The new script file that `Scribant -c dump script` would write, from the
// dump text's bytes (as read from the file: CR LF or LF, Windows-1252) and
// the untranslated script file's bytes.  Messages the inserter prints go to
// report (may be null).  @return kOk (0) or Scribant's result code.
int scribant_insert_bytes(const unsigned char* dump, size_t dn, const unsigned char* script, size_t sn,
                          std::vector<unsigned char>* out, const Report* report);

#endif
