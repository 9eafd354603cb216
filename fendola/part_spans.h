// The parts of a split as spans of bytes in memory, for a program that
// reads them without any file being written.
#ifndef FENDOLA_PART_SPANS_H
#define FENDOLA_PART_SPANS_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct PartSpan {
    uint64_t offset;
    uint64_t size;
};

// The parts `Fendola -e` (search = 0) or `Fendola -r` (search = 1) would
// write for the n bytes at data, as spans of data, in order; bytes it would
// not write are not in any span.  A failed split ends with the part it
// would leave behind: a resource longer than the data gives its header and
// the whole chunks before the short one, a header cut short a span of size
// 0 (an empty part file).  Thread-safe; nothing is written.
// @return 0 or Fendola's result code (kSplitReadError for a resource that
//   is longer than the data).
int fendola_part_spans(const unsigned char* data, size_t n, int search, std::vector<PartSpan>* out);

// Where the resource at the start of data ends by its own header: the
// header and the body length it announces, read unsigned.  0 when data does
// not begin with a whole L62C or GBIX header.
uint64_t fendola_first_end(const unsigned char* data, size_t n);

#endif
