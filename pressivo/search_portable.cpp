// The scalar path: every processor runs it.
#include "l62c_layout.h"
#include "match.h"
#include "search_paths.h"

namespace {

int scan(const unsigned char* block, size_t pos, size_t n) {
    const unsigned char* here = block + pos;
    return VEST_cercaMatch(here, pos > kWindow ? here - kWindow : block, block + n);
}

size_t code(const unsigned char* block, size_t n, size_t* pos_io, unsigned char* out, size_t max_groups,
            size_t* last_items) {
    size_t pos = *pos_io;
    unsigned char* o = out;
    for (size_t g = 0; g < max_groups && pos < n; g++) {
        unsigned char* flag = o++;
        unsigned flags = 0;
        size_t k = 0;
        for (; k < kItemsPerGroup && pos < n; k++) {
            const int m = scan(block, pos, n);
            if (m < 0) {
                *o++ = block[pos];
                pos += 1;
            } else {
                *o++ = (unsigned char)m;
                flags |= 1u << k;
                pos += match_length((unsigned char)m);
            }
        }
        *flag = (unsigned char)flags;
        *last_items = k;
    }
    *pos_io = pos;
    return (size_t)(o - out);
}

}  // namespace

const SearchPath kPortableSearch = {"portabile", scan, code};
