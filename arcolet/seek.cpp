#include "seek.h"

#include <climits>

int seek_to(FILE* f, uint64_t pos) {
    if (pos <= (uint64_t)LONG_MAX) return fseek(f, (long)pos, SEEK_SET) == 0 ? 0 : -1;
    if (fseek(f, LONG_MAX, SEEK_SET) != 0) return -1;
    uint64_t left = pos - (uint64_t)LONG_MAX;
    while (left > 0) {
        long step = left > (uint64_t)LONG_MAX ? LONG_MAX : (long)left;
        if (fseek(f, step, SEEK_CUR) != 0) return -1;
        left -= (uint64_t)step;
    }
    return 0;
}
