// The insert operation: dump text back to script bytes, a new script block,
// and the untranslated script file rewritten around it.
#ifndef SCRIBANT_INSERTER_H
#define SCRIBANT_INSERTER_H

#include <cstddef>
#include <cstdio>

// Encodes one stanza of dump text.  text holds len characters; *cursor is
// where the stanza start tag must stand and moves past "</stanza>".  The
// bytes go to area (cap bytes) from *wpos on, which ends on the next
// multiple of 8; the label goes to entry[0..1].  Records ptr and ref
// positions in the process-wide bookkeeping.
// @return kOk; kMalformedStanza (no stanza start tag at the cursor: the
//         caller prints "g" and ends with status 1); kTextEndsInStanza;
//         kBeyondFormatLimits (the stanza does not fit area).
int VEST_inserisciStanza(const char* text, size_t len, size_t* cursor, unsigned char* area, size_t cap,
                         size_t* wpos, unsigned char* entry);

// Fills every pointer's two target bytes in area (len bytes) with the
// position of its ref mark.  Warns when ref marks and ptr elements differ in
// number; a pointer whose ref mark is missing gets target 0.  Nothing is
// written unless every pointer can be.
// @return kOk; kBadPointerNumbers (ptr numbers are not 0 .. numPtr-1, each
//         once); kBeyondFormatLimits (a ref mark lies past 64 KB).
int VEST_aggiornaPtr(unsigned char* area, size_t len);

// The whole insert: reads the dump text (opened for reading), builds the new
// block and rewrites the script file named dest, through a new file put in
// its place only when complete, so a failure leaves it as it was.
// @return kOk; kAllocFailed; kFileFailed (dump text or script file unreadable
//         or not a script file, script file read-only, new file not
//         creatable); kNotThisVersion; kMalformedStanza;
//         kTextEndsInStanza; kBeyondFormatLimits; kBadPointerNumbers;
//         kScriptWriteFailed.
int VEST_inserisci(FILE* dumpText, const char* dest);

#endif
