// The dump operation: script block to dump text, with the log file.
#ifndef SCRIBANT_DUMPER_H
#define SCRIBANT_DUMPER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "text_sink.h"
#include "vest/report.h"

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

// What one dump run carries from stanza to stanza: the seen-code flags (1
// where a byte began no instruction, or stood unknown after a 17), read by
// the log's summary, and the number the next ptr element gets.
struct DumpState {
    unsigned char op_usati[256];
    unsigned long localPtr;
};

// The analysis pass over one stanza: text is the text area (textLen bytes),
// the stanza is start .. end - 1.  Appends every pointer's target to t and
// prints "Opcode sconoscito" to report for the codes 12, 13 and 19.
// @return kOk, or kTooManyPointers when the list is full.
int VEST_analisiTesto(const unsigned char* text, size_t textLen, size_t start, size_t end, TargetList* t,
                      const Report* report);

// One stanza as dump text: its start tag with the entry's label, its units
// with their ref marks, its end tag; op03 lines go to the log.  Sets the
// seen-code flags and numbers the pointers from st->localPtr on.
void VEST_dumpaTesto(TextSink* dump, TextSink* log, const unsigned char* text, size_t textLen, size_t start,
                     size_t end, const unsigned char* entry, const TargetList* t, DumpState* st);

// The whole dump of a script file's bytes (n of them): the dump text to dump,
// the log to log (both open; the caller closes a file behind them); the
// analysis pass prints to report (may be null).
// @return kOk; kFileFailed (no usable block), kAllocFailed;
//         kTooManyStanzas, kTooManyPointers (beyond the format, nothing
//         written to either text); kDumpWriteFailed, kLogWriteFailed.
int VEST_dumpa(const unsigned char* script, size_t n, TextSink* dump, TextSink* log, const Report* report);

#endif
