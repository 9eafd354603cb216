// What the kinds laid out by regions share (an AFS archive, resources one
// after another): members between the bytes of a skeleton kept aside,
// placed again by layout_plan, each read back where the plan put it.
#ifndef OFFICINA_REGIONS_H
#define OFFICINA_REGIONS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rebuild_parts.h"

// The layout's numbers against each other; then table(n), the kind's own
// numbers; then the skeleton's length.  @return "" or a reason naming n.
std::string regions_check(const Node& n, uint64_t skeleton, std::string (*table)(const Node& n));

// The plan of n from its members' planned sizes.
Failure regions_plan(const Node& n, Prep* p);

// How a kind rewrites the header block of n for the plan p, with the name
// table piece if the plan has one: only the header's first end(n) bytes,
// the rest stays the skeleton's.
struct HeaderPatch {
    uint64_t (*end)(const Node& n);
    void (*apply)(const Node& n, const Prep& p, std::vector<unsigned char>* header, std::vector<unsigned char>* names);
};

// Writes the header block (patched by patch, when given), the skeleton's
// other bytes, the fill and the members in the order of the plan.
Failure regions_write(KindWriter& w, const Node& n, Prep* p, const HeaderPatch* patch);

// Over an earlier rebuild, with the members in place marked skipped: the
// pieces that lie between two of them, which the same plan over the same
// skeleton wrote there before; and the bytes of all the other pieces,
// which a write over it puts.
std::vector<char> regions_between_in_place(const Prep& p);
uint64_t regions_bytes_written(const Prep& p);

// Every member's bytes where the plan put them, and the members' own.
std::string regions_read_back(FILE* f, uint64_t base, const Node& n, const Prep& p);

#endif
