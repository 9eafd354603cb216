// Conversion of a square texture between twiddled order and row order.
#ifndef TEXELIO_PVR_CONVERT_H
#define TEXELIO_PVR_CONVERT_H

#include <cstdio>

#include "twiddle.h"

// What a conversion came to; the entry function turns each into its message.
enum PvrResult {
    kPvrOk = 0,
    kPvrNoMemory = -1,     // a texel buffer could not be allocated
    kPvrUnsupported = 1,   // width differs from height, or the side is negative or not a power of two
    kPvrReadFailed = 2,    // seek or read of the source failed, the header is short, or texels are missing
    kPvrWriteFailed = 3,   // a write of the destination failed
    kPvrZeroSide = 4,      // the side is 0
};

// Converts the texture in src (binary, read from its start) into dst
// (binary, empty), the way direction says.  The 32-byte header is copied
// unchanged; the first S × S data bytes are reordered and any bytes past
// them are carried over as they are, so the output is as long as the input.
// On success *side receives S.
// @return a PvrResult.  The destination's stream is left open, not closed;
// after a failure it holds partial output and must be discarded.
int VEST_convertiPVR(FILE* src, FILE* dst, TwiddleDirection direction, int* side);

#endif
