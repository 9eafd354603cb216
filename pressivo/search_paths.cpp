#include "search_paths.h"

size_t runnable_search_paths(const SearchPath* paths[], size_t room) {
    size_t count = 0;
    auto add = [&](const SearchPath& p) {
        if (count < room) paths[count++] = &p;
    };
    add(kPortableSearch);
#if PRESSIVO_X86_PATHS
    add(kSse2Search);  // part of every x86-64 processor
    // Also asks whether the system saves the 32- and 64-byte registers.
    if (__builtin_cpu_supports("avx2")) add(kAvx2Search);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512cd") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
        add(kAvx512Search);
#endif
    return count;
}

const SearchPath& fastest_search_path() {
    const SearchPath* paths[4];
    return *paths[runnable_search_paths(paths, 4) - 1];
}
