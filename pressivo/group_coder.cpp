#include "group_coder.h"

#include "l62c_layout.h"
#include "match.h"

size_t code_groups(const unsigned char* block, size_t n, size_t* pos_io, unsigned char* out, size_t max_groups,
                   size_t* last_items) {
    size_t pos = *pos_io;
    unsigned char* o = out;
    for (size_t g = 0; g < max_groups && pos < n; g++) {
        unsigned char* flag = o++;
        unsigned flags = 0;
        size_t items = 0;
        while (items < kItemsPerGroup && pos < n) {
            const unsigned char* here = block + pos;
            const int m = VEST_cercaMatch(here, pos > kWindow ? here - kWindow : block, block + n);
            if (m < 0) {
                *o++ = block[pos];
                pos += 1;
            } else {
                *o++ = (unsigned char)m;
                flags |= 1u << items;
                pos += match_length((unsigned char)m);
            }
            items++;
        }
        *flag = (unsigned char)flags;
        *last_items = items;
    }
    *pos_io = pos;
    return (size_t)(o - out);
}
