// The scalar path: every processor runs it.
#include "group_writer.h"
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
    return write_groups(n, pos_io, out, max_groups, last_items, [&](size_t pos, unsigned char* item) {
        const int m = scan(block, pos, n);
        *item = m < 0 ? block[pos] : (unsigned char)m;
        return m < 0 ? 1u : match_length((unsigned char)m);
    });
}

}  // namespace

const SearchPath kPortableSearch = {"portabile", scan, code};
