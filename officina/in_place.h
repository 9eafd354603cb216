// A container rebuilt over its own earlier rebuild: when most of its
// members are where they were and as they were, only the rest is written,
// in place, and a run that fails puts back what it wrote over.  Writing a
// 50 MB archive again for one edited script would cost a translator who
// tries every edit in an emulator far more than the edit.
#ifndef OFFICINA_IN_PLACE_H
#define OFFICINA_IN_PLACE_H

#include <cstdint>
#include <string>
#include <vector>

#include "rebuild_parts.h"
#include "record.h"
#include "work_tree.h"

struct InPlace {
    std::string path;  // the earlier rebuild's file
    const Node* node = nullptr;
    Prep* prep = nullptr;  // planned, the members in place skipped, blocks as recorded
    bool edited = false;   // something in it was changed (else it must come out as the original)
    std::vector<Patch> patches;  // everything not skipped
    std::vector<Patch> undo;     // what the patches wrote over
};

// Marks the members of n (planned in p) whose places, as member_place,
// are those recorded in was for the file at path.  @return the bytes left
// to write, or 0 (nothing marked) when the file is better written anew:
// too much changed, more than budget left, or it cannot be written over
// in place.
uint64_t in_place_plan(const std::string& path, const Node& n, const RecordEntry& was,
                       const KeyList& places, uint64_t budget, Prep* p);

// Writes every patch of all, then reads each file back as planned and
// hashes again the blocks written over (prep->blocks; a file that must
// come out as the original is hashed whole into prep->written_hash, which
// stays empty otherwise).  @return "" or what failed, in the form "FILE:
// reason"; *restored then tells whether every file was put back as it was.
std::string in_place_apply(std::vector<InPlace>* all, bool* restored);

#endif
