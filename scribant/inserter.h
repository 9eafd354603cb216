// The insert operation: dump text back to script bytes, a new script block,
// and the untranslated script file rebuilt around it.
#ifndef SCRIBANT_INSERTER_H
#define SCRIBANT_INSERTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script_layout.h"
#include "vest/report.h"

// What the encoder of the stanzas hands to the pointer fix-up, indexed by
// pointer number: ptr is where the two target bytes of that pointer lie in
// the new text area (anywhere in it, so 32 bits), ref where its ref mark
// stood (checked against the 16-bit limit when used).  Large: allocate it
// with pointer_book_new.
struct PointerBook {
    uint32_t ptr[kMaxPointers];
    uint32_t ref[kMaxPointers];
    unsigned char recorded[kMaxPointers];  // 1 once a ptr element had that number
    size_t numPtr;
    size_t numRef;
};
// An empty book, or nullptr when it cannot be allocated; release with delete.
PointerBook* pointer_book_new();

// Encodes one stanza of dump text.  text holds len characters; *cursor is
// where the stanza start tag must stand and moves past "</stanza>".  The
// bytes go to area (cap bytes) from *wpos on, which ends on the next
// multiple of 8; the label goes to entry[0..1].  Records ptr and ref
// positions in book; characters that stand for no byte are reported.
// @return kOk; kMalformedStanza (no stanza start tag at the cursor: the
//         caller prints "g" and ends with status 1); kTextEndsInStanza;
//         kBeyondFormatLimits (the stanza does not fit area).
int VEST_inserisciStanza(const char* text, size_t len, size_t* cursor, unsigned char* area, size_t cap,
                         size_t* wpos, unsigned char* entry, PointerBook* book, const Report* report);

// Fills every pointer's two target bytes in area (len bytes) with the
// position of its ref mark.  Warns when ref marks and ptr elements differ in
// number; a pointer whose ref mark is missing gets target 0.  Nothing is
// written unless every pointer can be.
// @return kOk; kBadPointerNumbers (ptr numbers are not 0 .. numPtr-1, each
//         once); kBeyondFormatLimits (a ref mark lies past 64 KB).
int VEST_aggiornaPtr(unsigned char* area, size_t len, const PointerBook* book, const Report* report);

// The whole insert, in memory: dump is the dump text's bytes as they lie in
// its file (dn of them; CR LF or LF), script the untranslated script file's
// (sn); *out gets the new script file.  Messages go to report (may be null).
// @return kOk; kAllocFailed; kFileFailed (script is no script file);
//         kNotThisVersion; kMalformedStanza; kTextEndsInStanza;
//         kBeyondFormatLimits; kBadPointerNumbers.
int VEST_inserisci(const unsigned char* dump, size_t dn, const unsigned char* script, size_t sn,
                   std::vector<unsigned char>* out, const Report* report);

#endif
