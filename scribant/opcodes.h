// The opcode set: which byte values begin an instruction in a stanza's byte
// stream and how long each instruction is.  The analysis pass and the
// dumper both walk through this one function, so they cannot disagree.
#ifndef SCRIBANT_OPCODES_H
#define SCRIBANT_OPCODES_H

#include <cstddef>

// What the byte at a boundary begins.
struct Unit {
    size_t length;  // bytes up to the next boundary
    int element;    // an ElementId, or kTableText: the byte's character table text
    enum Flag {
        kNoFlag,    // nothing to record in op_usati
        kFlagSelf,  // a byte that begins no instruction
        kFlagNext,  // 17 with an unknown second byte: the second byte is flagged
    } flag;
};

constexpr int kTableText = -1;

// Decodes the unit at p, where avail (at least 1) bytes of the block buffer
// remain.  An instruction whose bytes would lie past the buffer is shown as
// the table text of its first byte (no flag), so the walk never reads beyond
// the buffer and the dump still stands for the very same bytes.
Unit op_decode(const unsigned char* p, size_t avail);

#endif
