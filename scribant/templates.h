// The written forms of the dump text, format "0.1b9", as templates: every
// pair of hexadecimal digits is one placeholder byte (kPlaceholder).  The
// dumper fills them in, the inserter matches them with VEST_strCompare, so
// each element has exactly one definition.
#ifndef SCRIBANT_TEMPLATES_H
#define SCRIBANT_TEMPLATES_H

#include <cstddef>

#include "str_compare.h"

extern const char kRootTemplate[];     // numStanze: two placeholders, high byte first
extern const char kRootEnd[];
extern const char kStanzaTemplate[];   // the two label bytes
extern const char kStanzaEnd[];

// The elements, in the order in which the inserter tries them.
enum ElementId {
    kElPtr, kElRef, kElOp03, kElOp04, kElOp05, kElOp06, kElOp07, kElOp08, kElOp09, kElOp0A,
    kElOp0B, kElOp0C, kElOp0D, kElOp0E, kElOp0F, kElOp10, kElOp11, kElOp14, kElOp15, kElOp16,
    kElTextOpen, kElUnk, kElSelection, kElItem, kElTextClose, kElPortrait, kElOp1C, kElPause,
    kElOp1D2, kElOp1D3, kElOp1E, kElementCount
};

struct Element {
    const char* tmpl;
    unsigned char code[3];  // the fixed bytes that begin the instruction
    unsigned char ncode;
    unsigned char nvalues;  // placeholders: the instruction bytes after the code
};

// ptr: placeholders type, num high, num low; its two target bytes are not
// shown.  ref: the same three placeholders; it stands for no byte.
extern const Element kElements[kElementCount];

// Longest text an element, the root or a stanza tag can fill in to.
constexpr size_t kMaxElementText = 64;

// Writes tmpl with each placeholder replaced by the next of values as two
// upper-case hexadecimal digits.  out needs kMaxElementText bytes.
// @return the number of characters written (no terminating zero).
size_t fill_template(const char* tmpl, const unsigned char* values, char* out);

#endif
