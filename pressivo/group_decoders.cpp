#include "group_decoders.h"

size_t runnable_group_decoders(const GroupDecoder* decoders[], size_t room) {
    size_t count = 0;
    auto add = [&](const GroupDecoder& d) {
        if (count < room) decoders[count++] = &d;
    };
    add(kPortableDecoder);
#if PRESSIVO_X86_PATHS
    // Also asks whether the system saves the 64-byte registers.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
        add(kVbmiDecoder);
#endif
    return count;
}

const GroupDecoder& fastest_group_decoder() {
    const GroupDecoder* decoders[2];
    return *decoders[runnable_group_decoders(decoders, 2) - 1];
}
