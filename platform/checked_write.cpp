#include <atomic>

#include "platform.h"

namespace {
// The test seam's count; atomic, as workers may write on several threads at
// once.  Negative: no fault injected.
std::atomic<long> g_writes_left{-1};
}  // namespace

void plat_fail_writes_after(long n) { g_writes_left.store(n); }

size_t plat_fwrite(const void* p, size_t size, size_t count, FILE* f) {
    long left = g_writes_left.load();
    while (left >= 0) {
        if (left == 0) return 0;
        if (g_writes_left.compare_exchange_weak(left, left - 1)) break;
    }
    return fwrite(p, size, count, f);
}

int plat_fclose(FILE* f) {
    int bad = fflush(f) != 0;
    bad |= ferror(f) != 0;
    bad |= fclose(f) != 0;
    return bad ? -1 : 0;
}
