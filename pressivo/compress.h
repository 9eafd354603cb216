// The compressor behind "Pressivo -c".
#ifndef PRESSIVO_COMPRESS_H
#define PRESSIVO_COMPRESS_H

#include <cstdint>
#include <cstdio>

#include "vest/report.h"

// The longest source whose L62C file still fits the header's 32-bit
// lengths even when every byte is coded as a literal.
extern const uint32_t kMaxSourceLength;

// Compresses the whole of src (binary, read) into the L62C file dst
// (binary, empty) with a greedy coder over a 64-byte window.  The source is
// held in memory; the groups are written in large blocks; chunk_length is
// written last, by a seek back to offset 4.  The self-check message, never
// expected, goes to report.
// @return kOk; kNoMemory when the source's block cannot be allocated;
//         kReadFailed when a seek, position query or the read of src fails,
//         an empty source included; kWriteFailed when a write, seek or
//         position query of dst fails; kTooLarge when src is longer than
//         kMaxSourceLength (checked before anything is written).
int VEST_comprimiL62C(FILE* src, FILE* dst, const Report* report);

#endif
