// The dumper's target list: the 16-bit target of every pointer written so
// far in the run, indexed by pointer number.  Each target also heads a chain
// of the numbers that reach it, in increasing order, so the ref marks of a
// position are found without scanning the whole list.
#ifndef SCRIBANT_B4_TARGET_LIST_H
#define SCRIBANT_B4_TARGET_LIST_H

#include <cstdint>

#include "block_layout.h"

namespace b4 {

struct TargetList {
    uint16_t target[kMaxPointers];
    int32_t next[kMaxPointers];           // next number with the same target, or -1
    int32_t first[kMaxTarget + 1];        // lowest number reaching a target, or -1
    int32_t last[kMaxTarget + 1];         // highest number reaching a target, or -1
    uint32_t count;                       // entries filled: also the next pointer number
};

void targets_clear(TargetList* t);
// @return the new pointer number, or -1 when all kMaxPointers are taken.
int32_t targets_add(TargetList* t, uint16_t target);
// @return the lowest pointer number whose target is pos, or -1.
int32_t targets_first(const TargetList* t, uint32_t pos);
// @return the next higher number sharing num's target, or -1.
inline int32_t targets_next(const TargetList* t, int32_t num) { return t->next[num]; }

}  // namespace b4

#endif
