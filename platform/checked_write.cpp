#include "platform.h"

namespace {
long g_writes_left = -1;  // negative: no fault injected
}

void plat_fail_writes_after(long n) { g_writes_left = n; }

size_t plat_fwrite(const void* p, size_t size, size_t count, FILE* f) {
    if (g_writes_left == 0) return 0;
    if (g_writes_left > 0) g_writes_left--;
    return fwrite(p, size, count, f);
}

int plat_fclose(FILE* f) {
    int bad = fflush(f) != 0;
    bad |= ferror(f) != 0;
    bad |= fclose(f) != 0;
    return bad ? -1 : 0;
}
