#include "match.h"

#include <cstddef>

#include "l62c_layout.h"

// A candidate whose first two bytes differ from those at pos counts at most
// one byte and can never become the best, so it is skipped at once; and
// once a match as long as the bytes left allow is found, nothing later can
// beat it.  Both shortcuts give the plain nearest-first scan's answer.
int VEST_cercaMatch(const unsigned char* pos, const unsigned char* window_start, const unsigned char* end) {
    if (end <= pos || (size_t)(end - pos) < kMinMatch) return -1;
    const size_t avail = (size_t)(end - pos);
    const unsigned limit = avail < kMaxMatch ? (unsigned)avail : kMaxMatch;
    size_t reach = pos > window_start ? (size_t)(pos - window_start) : 0;
    if (reach > kWindow) reach = kWindow;  // a match byte holds no farther distance

    unsigned best_len = 1;
    unsigned best_dist = 0;
    for (size_t d = 1; d <= reach; d++) {
        const unsigned char* c = pos - d;
        if (c[0] != pos[0] || c[1] != pos[1]) continue;
        unsigned len = 2;
        while (len < limit && c[len] == pos[len]) len++;
        if (len > best_len) {
            best_len = len;
            best_dist = (unsigned)d;
            if (len == limit) break;
        }
    }
    if (best_len < kMinMatch) return -1;
    return match_byte(best_dist, best_len);
}
