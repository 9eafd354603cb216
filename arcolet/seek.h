// Positioning an archive stream at a 64-bit offset.
#ifndef ARCOLET_SEEK_H
#define ARCOLET_SEEK_H

#include <cstdint>
#include <cstdio>

// Goes to byte pos from the start of f, in steps when pos does not fit the
// runtime's long (a 32-bit long cannot reach a member at 3 GB).
// @return 0 on success, -1 when the stream refuses.
int seek_to(FILE* f, uint64_t pos);

#endif
