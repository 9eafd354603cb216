// The groups of the greedy parse, written one item at a time: the frame
// that the coders share, whatever finds their items.  Internal linkage, as
// each path's file compiles its own copy for its instruction set.
#ifndef PRESSIVO_GROUP_WRITER_H
#define PRESSIVO_GROUP_WRITER_H

#include <cstddef>

#include "l62c_layout.h"

namespace {

// Codes from *pos_io on into at most max_groups groups at out, as a
// GroupCoder does (group_coder.h).  next(pos, &item) gives the item for
// position pos and returns the bytes it codes: 1 for a literal, whose item
// is the byte itself, 2 to 5 for a match byte.
template <class NextItem>
inline size_t write_groups(size_t n, size_t* pos_io, unsigned char* out, size_t max_groups, size_t* last_items,
                           NextItem next) {
    size_t pos = *pos_io;
    unsigned char* o = out;
    for (size_t g = 0; g < max_groups && pos < n; g++) {
        unsigned char* flag = o++;
        unsigned flags = 0;
        size_t k = 0;
        for (; k < kItemsPerGroup && pos < n; k++) {
            const unsigned len = next(pos, o++);
            flags |= (unsigned)(len > 1) << k;
            pos += len;
        }
        *flag = (unsigned char)flags;
        *last_items = k;
    }
    *pos_io = pos;
    return (size_t)(o - out);
}

}  // namespace

#endif
