// The inserter's pending table: for each pointer number of the current
// stanza, where the two reserved bytes of its ptr element lie until a ref
// mark fills them.  Positions are held wider than 16 bits so that none is
// cut short; 0 means "nothing pending" (reserved bytes always follow 03 10,
// so they never lie at 0).
#ifndef SCRIBANT_B4_PENDING_TABLE_H
#define SCRIBANT_B4_PENDING_TABLE_H

#include <cstdint>

#include "block_layout.h"
#include "vest/report.h"

namespace b4 {

struct PendingTable {
    uint32_t at[kMaxPointers];
    // The numbers set during this stanza, so that clearing and reporting
    // visit those alone.
    uint16_t used[kMaxPointers];
    bool listed[kMaxPointers];
    uint32_t usedCount;
};

// Empties the whole table (before the first stanza).
void pending_init(PendingTable* p);
// Empties the entries of the current stanza.
void pending_clear(PendingTable* p);
void pending_set(PendingTable* p, uint16_t num, uint32_t pos);
// @return the pending position of num (0: none); the entry stays set.
inline uint32_t pending_get(const PendingTable* p, uint16_t num) { return p->at[num]; }
inline void pending_drop(PendingTable* p, uint16_t num) { p->at[num] = 0; }
// Prints every number still pending, in increasing order, as "%.4X\n", to
// report (may be null).
void pending_report(PendingTable* p, const Report* report);

}  // namespace b4

#endif
