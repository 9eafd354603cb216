// Where each part of a split begins and ends: the one computation behind
// both the part files Fendola writes and the spans it reports in memory.
#ifndef FENDOLA_PART_PLAN_H
#define FENDOLA_PART_PLAN_H

#include <cstddef>
#include <cstdint>

#include "byte_source.h"
#include "result.h"

enum class PartKind {
    kNone,     // the four bytes that decide the kind cannot be read: no part
    kL62c,
    kGbix,
    kUnknown,  // announced as "TIPO SCONOSCIUTO"
};

struct PartPlan {
    PartKind kind = PartKind::kNone;
    uint64_t header = 0;  // header bytes, written before the body
    uint64_t size = 0;    // every byte of the part, header included
    int result = kSplitOk;  // kSplitReadError when the part cannot be whole
};

// The part that begins at pos, where at least four of the total bytes of
// the input remain.  A resource longer than the input plans its header and
// the whole chunks of its body that are there, with kSplitReadError; so
// does a header cut short, with no bytes at all.
PartPlan plan_part(ByteSource* src, uint64_t pos, uint64_t total, SplitSearch search);

// Offset of the first "L62C" or "GBIX" wholly inside the n bytes at p, or n.
size_t find_tag(const unsigned char* p, size_t n);

// Walks the parts of an input in order.  on_part(number, pos, plan) writes
// or records the part and returns kSplitOk to go on, or the result that
// ends the walk.  Fewer than four bytes left end it with kSplitOk.
template <class OnPart>
int walk_parts(ByteSource* src, uint64_t total, SplitSearch search, OnPart on_part) {
    uint64_t pos = 0;
    for (unsigned long k = 1; total - pos >= 4; k++) {
        PartPlan plan = plan_part(src, pos, total, search);
        int r = on_part(k, pos, plan);
        if (r != kSplitOk) return r;
        pos += plan.size;
    }
    return kSplitOk;
}

#endif
