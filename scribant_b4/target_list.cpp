#include "target_list.h"

namespace b4 {

void targets_clear(TargetList* t) {
    for (uint32_t i = 0; i <= kMaxTarget; i++) t->first[i] = t->last[i] = -1;
    t->count = 0;
}

int32_t targets_add(TargetList* t, uint16_t target) {
    if (t->count >= kMaxPointers) return -1;
    int32_t num = (int32_t)t->count++;
    t->target[num] = target;
    t->next[num] = -1;
    if (t->last[target] < 0)
        t->first[target] = num;
    else
        t->next[t->last[target]] = num;
    t->last[target] = num;
    return num;
}

int32_t targets_first(const TargetList* t, uint32_t pos) {
    // Targets are 16-bit: a position past FFFF is reached by none.
    return pos <= kMaxTarget ? t->first[pos] : -1;
}

}  // namespace b4
