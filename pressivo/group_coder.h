// The greedy coder: source bytes into groups of a flag byte and eight items.
#ifndef PRESSIVO_GROUP_CODER_H
#define PRESSIVO_GROUP_CODER_H

#include <cstddef>

// A coder codes block[*pos, n) from *pos on into at most max_groups groups
// at out, each a flag byte and its items (the last group of the source
// without its padding), and advances *pos past the bytes coded.  out has
// room for max_groups * 9 bytes.  *last_items: the items of the last group
// coded.  @return the bytes stored at out.
using GroupCoder = size_t (*)(const unsigned char* block, size_t n, size_t* pos, unsigned char* out,
                              size_t max_groups, size_t* last_items);

// The coder with the fastest window search the processor runs; every one
// codes the same bytes.  Chosen anew at each call.
GroupCoder choose_group_coder();

#endif
