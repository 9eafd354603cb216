// What the expander says about a file's header and its length, the same
// whether the file is read from disk or from memory.
#ifndef PRESSIVO_EXPAND_MESSAGES_H
#define PRESSIVO_EXPAND_MESSAGES_H

#include <cstdint>

#include "expand.h"

// Warns when check_length is not expanded_length + 16 (32-bit arithmetic:
// a length near 4 GiB wraps as the format's writers computed it).
// @return expanded_length.
uint32_t check_header(const unsigned char* header, const Report* report, ExpandReport* found);

// Prints the discarded count and the file-size warnings.  read: the file
// bytes used (header and groups); undecoded: items of the last group used
// that were not decoded; file_length: the whole file.
void report_counts(const unsigned char* header, uint64_t read, uint32_t undecoded, uint64_t file_length,
                   const Report* report, ExpandReport* found);

#endif
