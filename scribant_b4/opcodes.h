// The opcode set of format "0.1b4": how many bytes the unit that starts at a
// byte of a stanza covers.
#ifndef SCRIBANT_B4_OPCODES_H
#define SCRIBANT_B4_OPCODES_H

#include <cstddef>

namespace b4 {

enum : unsigned char {
    kOpPointer = 0x03,   // 03 10 lo hi is a pointer; other 03s are op03
    kPointerType = 0x10,
    kOpText = 0x17,      // 17 00, 17 01, 17 20 a b, 17 40, 17 80 a b
    kOpPortrait = 0x18,
    kOpPause = 0x1D,     // 1D FF 0F is pause; every other 1D a b is op1D
};

// Length of the instruction that begins at p, with avail bytes left before
// the end of the block; 0 when the byte is shown through the character table
// instead: a byte that begins no instruction, a 17 with an unknown second
// byte, or an instruction whose operands would lie past the end of the block.
size_t instruction_length(const unsigned char* p, size_t avail);

}  // namespace b4

#endif
