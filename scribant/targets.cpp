#include <cstdlib>

#include "dumper.h"
#include "result.h"
#include "script_layout.h"

namespace {
constexpr size_t kTargetPlaces = kMaxTarget + 1;
}

int targets_alloc(TargetList* t) {
    t->offset = static_cast<uint16_t*>(calloc(kMaxPointers, sizeof *t->offset));
    t->type = static_cast<unsigned char*>(calloc(kMaxPointers, 1));
    t->first = static_cast<int32_t*>(malloc(kTargetPlaces * sizeof *t->first));
    t->next = static_cast<int32_t*>(malloc(kMaxPointers * sizeof *t->next));
    t->count = 0;
    if (!t->offset || !t->type || !t->first || !t->next) {
        targets_free(t);
        return kAllocFailed;
    }
    for (size_t i = 0; i < kTargetPlaces; i++) t->first[i] = -1;
    return kOk;
}

void targets_free(TargetList* t) {
    free(t->offset);
    free(t->type);
    free(t->first);
    free(t->next);
    *t = TargetList{nullptr, nullptr, nullptr, nullptr, 0};
}

void targets_index(TargetList* t) {
    // Walking down and putting each number in front keeps every chain in
    // ascending pointer number.
    for (size_t i = t->count; i-- > 0;) {
        t->next[i] = t->first[t->offset[i]];
        t->first[t->offset[i]] = (int32_t)i;
    }
}
