// The process-wide state of the script text tool: the seen-code flags and
// the log stream of a dump run, the dumper's running pointer number, and the
// inserter's pointer bookkeeping.
#ifndef SCRIBANT_STATE_H
#define SCRIBANT_STATE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "script_layout.h"

extern unsigned char op_usati[256];  // 1 where the dumper met a code without an element
extern FILE* logs;                   // the log file of a dump run
extern unsigned long localPtr;       // next pointer number the dumper writes

// Indexed by pointer number.  ptr holds where the two target bytes of that
// pointer lie in the new text area (anywhere in it, so 32 bits); ref holds
// where its ref mark stood (checked against the 16-bit limit when used).
extern uint32_t ptr[kMaxPointers];
extern uint32_t ref[kMaxPointers];
extern unsigned char ptrRecorded[kMaxPointers];  // 1 once a ptr element had that number
extern size_t numPtr;
extern size_t numRef;

// Back to the state at process start (for tests and fuzzing, which run many
// operations in one process).
void scribant_reset_state();

#endif
