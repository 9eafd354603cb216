// Care for the destination file around a conversion.
#ifndef GLIFORA_OUTPUT_GUARD_H
#define GLIFORA_OUTPUT_GUARD_H

// True when both names lead to one and the same existing file: opening the
// destination would empty the source before it is read.
bool sameFile(const char* a, const char* b);

// Deletes the output left by a failed conversion.  A device, pipe or other
// special file named as destination (/dev/null, /dev/full) is only written
// to, never removed: deleting it would take it away from the whole system.
void removeOutput(const char* name);

#endif
