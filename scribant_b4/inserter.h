// The insert operation: dump text of format "0.1b4" to a new bare script
// block, pointers resolved stanza by stanza.
#ifndef SCRIBANT_B4_INSERTER_H
#define SCRIBANT_B4_INSERTER_H

#include <cstddef>
#include <cstdio>

#include "pending_table.h"
#include "result.h"

namespace b4 {

// Takes the dump text (opened in binary mode, read as text: CR LF as one line
// feed, 1A ends it) and the destination (opened for binary writing), which
// receives the whole block in one write, or nothing at all.  The pending
// numbers go to report (may be null).
// @return kB4Ok; kB4ReadFailed when the dump text cannot be positioned or
// read; kB4NoMemory; kB4WriteFailed when the destination does not take the block;
// or a result of encode_block.
B4Result VEST_inserisci(FILE* src, FILE* dst, const Report* report);

// Encodes the dump text (textLen characters) into block (cap bytes, all
// zero), with p as the pending table; *blockLen receives the block's length;
// the pending numbers go to report.
// @return kB4Ok; kB4NotB4Dump (no "0.1b4" root tag at the start);
// kB4StanzaTooFar (a stanza start past 8 x FFFF); kB4BlockOutgrown; or a
// result of VEST_inserisciStanza.
B4Result encode_block(const char* text, size_t textLen, unsigned char* block, size_t cap, PendingTable* p,
                      size_t* blockLen, const Report* report);

// Encodes one stanza element from text at *cursor into area (cap bytes) at
// *wp, both advanced; the label goes to entry[0..1].  Pointers resolve
// within the stanza; numbers still pending at its end tag go to report.
// @return kB4Ok; kB4BadStanzaStart (no stanza start tag at the cursor);
// kB4DumpEndsInStanza (the text ends before the end tag); kB4RefTooFar (a
// ref mark that resolves a pointer lies past offset FFFF); kB4BlockOutgrown.
B4Result VEST_inserisciStanza(const char* text, size_t textLen, size_t* cursor, unsigned char* area, size_t cap,
                              size_t* wp, unsigned char* entry, PendingTable* p, const Report* report);

}  // namespace b4

#endif
