// The ways this build can search the 64-byte window, one per instruction
// set, all giving the nearest-first scan's answer.  The compressor takes
// the fastest one the processor runs, chosen at each call; tests run each.
#ifndef PRESSIVO_SEARCH_PATHS_H
#define PRESSIVO_SEARCH_PATHS_H

#include <cstddef>

struct SearchPath {
    const char* name;
    // The match byte for position pos of the n-byte block, or -1: what the
    // scan from pos - 1 down to max(0, pos - 64) finds.
    int (*search)(const unsigned char* block, size_t pos, size_t n);
    // The greedy coder with this search (group_coder.h).
    size_t (*code)(const unsigned char* block, size_t n, size_t* pos, unsigned char* out, size_t max_groups,
                   size_t* last_items);
};

// The paths of this build that the processor running now has the
// instructions for: the portable one first, each later one faster.
// Asked of the processor at each call.  @return how many.
size_t runnable_search_paths(const SearchPath* paths[], size_t room);
// The last of them.
const SearchPath& fastest_search_path();

// One per path's file.
extern const SearchPath kPortableSearch;
#if PRESSIVO_X86_PATHS
extern const SearchPath kSse2Search;
extern const SearchPath kAvx2Search;
extern const SearchPath kAvx512Search;
#endif

#endif
