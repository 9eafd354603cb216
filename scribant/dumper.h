// The dump operation: script block to dump text, with the log file.
#ifndef SCRIBANT_DUMPER_H
#define SCRIBANT_DUMPER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "text_sink.h"

// Every pointer's target and type, indexed by pointer number, filled by the
// analysis pass before any dump text is written; first/next chain, for each
// of the 65536 possible targets, the pointer numbers that reach it in
// ascending order, so the dump pass finds its ref marks without a search.
struct TargetList {
    uint16_t* offset;  // kMaxPointers entries
    unsigned char* type;
    int32_t* first;    // 65536 entries, -1: no pointer reaches this place
    int32_t* next;     // kMaxPointers entries, -1 ends a chain
    size_t count;
};

// Allocates an empty list.  @return kOk or kAllocFailed.
int targets_alloc(TargetList* t);
void targets_free(TargetList* t);
// Chains the targets once the analysis pass is done.
void targets_index(TargetList* t);

// The analysis pass over one stanza: text is the text area (textLen bytes),
// the stanza is start .. end - 1.  Appends every pointer's target to t and
// prints "Opcode sconoscito" for the codes 12, 13 and 19.
// @return kOk, or kTooManyPointers when the list is full.
int VEST_analisiTesto(const unsigned char* text, size_t textLen, size_t start, size_t end, TargetList* t);

// One stanza as dump text: its start tag with the entry's label, its units
// with their ref marks, its end tag; op03 lines go to the log.  Sets the
// seen-code flags and numbers the pointers from localPtr on.
void VEST_dumpaTesto(TextSink* dump, TextSink* log, const unsigned char* text, size_t textLen, size_t start,
                     size_t end, const unsigned char* entry, const TargetList* t);

// The whole dump: reads the script block of script, writes the dump text to
// dump and the log to logs (both opened for writing; the caller closes them).
// @return kOk; kFileFailed, kAllocFailed (reading the block);
//         kTooManyStanzas, kTooManyPointers (beyond the format, nothing
//         written to the dump text); kDumpWriteFailed, kLogWriteFailed.
int VEST_dumpa(FILE* script, FILE* dump);

#endif
