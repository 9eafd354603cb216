#include "pending_table.h"

#include <algorithm>

namespace b4 {

void pending_init(PendingTable* p) {
    for (size_t i = 0; i < kMaxPointers; i++) {
        p->at[i] = 0;
        p->listed[i] = false;
    }
    p->usedCount = 0;
}

void pending_clear(PendingTable* p) {
    for (uint32_t i = 0; i < p->usedCount; i++) {
        p->at[p->used[i]] = 0;
        p->listed[p->used[i]] = false;
    }
    p->usedCount = 0;
}

void pending_set(PendingTable* p, uint16_t num, uint32_t pos) {
    if (!p->listed[num]) {
        p->listed[num] = true;
        p->used[p->usedCount++] = num;
    }
    p->at[num] = pos;
}

void pending_report(PendingTable* p, const Report* report) {
    std::sort(p->used, p->used + p->usedCount);
    for (uint32_t i = 0; i < p->usedCount; i++)
        if (p->at[p->used[i]] != 0) report_printf(report, "%.4X\n", (unsigned)p->used[i]);
}

}  // namespace b4
