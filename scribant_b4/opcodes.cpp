#include "opcodes.h"

namespace b4 {

namespace {

// Whole instruction length per opcode whose length the opcode alone decides.
// 07, 0E, 16 and 1E are text bytes in this format.
size_t fixed_length(unsigned char op) {
    switch (op) {
        case 0x04: case 0x0C: case 0x0D: case 0x0F: case 0x1C: return 2;
        case 0x05: case 0x0B: case 0x18: case 0x1D: return 3;
        case 0x03: case 0x06: case 0x08: case 0x11: return 4;
        case 0x09: case 0x15: return 5;
        case 0x14: return 6;
        case 0x0A: return 7;
        case 0x10: return 8;
        default: return 0;
    }
}

size_t text_op_length(unsigned char second) {
    switch (second) {
        case 0x00: case 0x01: case 0x40: return 2;
        case 0x20: case 0x80: return 4;
        default: return 0;
    }
}

}  // namespace

size_t instruction_length(const unsigned char* p, size_t avail) {
    size_t len = 0;
    if (p[0] == kOpText) {
        if (avail < 2) return 0;
        len = text_op_length(p[1]);
    } else {
        len = fixed_length(p[0]);
    }
    return len <= avail ? len : 0;
}

}  // namespace b4
