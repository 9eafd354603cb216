#include "opcodes.h"

#include "templates.h"

namespace {

// Instructions whose length the first byte alone decides.
struct Fixed {
    unsigned char code;
    unsigned char length;
    int element;
};
const Fixed kFixed[] = {
    {0x04, 2, kElOp04}, {0x05, 3, kElOp05}, {0x06, 4, kElOp06}, {0x07, 6, kElOp07},
    {0x08, 4, kElOp08}, {0x09, 5, kElOp09}, {0x0A, 7, kElOp0A}, {0x0B, 3, kElOp0B},
    {0x0C, 2, kElOp0C}, {0x0D, 2, kElOp0D}, {0x0E, 4, kElOp0E}, {0x0F, 2, kElOp0F},
    {0x10, 8, kElOp10}, {0x11, 4, kElOp11}, {0x14, 6, kElOp14}, {0x15, 5, kElOp15},
    {0x16, 3, kElOp16}, {0x18, 3, kElPortrait}, {0x1C, 2, kElOp1C}, {0x1E, 2, kElOp1E},
};

Unit instruction(size_t length, int element, size_t avail) {
    if (length > avail) return Unit{1, kTableText, Unit::kNoFlag};
    return Unit{length, element, Unit::kNoFlag};
}

Unit decode17(const unsigned char* p, size_t avail) {
    if (avail < 2) return Unit{1, kTableText, Unit::kNoFlag};
    switch (p[1]) {
        case 0x00: return instruction(2, kElTextClose, avail);
        case 0x01: return instruction(2, kElTextOpen, avail);
        case 0x20: return instruction(4, kElUnk, avail);
        case 0x40: return instruction(4, kElSelection, avail);
        case 0x80: return instruction(4, kElItem, avail);
        default: return Unit{1, kTableText, Unit::kFlagNext};
    }
}

Unit decode1D(const unsigned char* p, size_t avail) {
    if (avail < 2) return Unit{1, kTableText, Unit::kNoFlag};
    if (p[1] != 0xFF) return instruction(4, kElOp1D3, avail);
    if (avail < 3) return Unit{1, kTableText, Unit::kNoFlag};
    return instruction(3, p[2] == 0x0F ? kElPause : kElOp1D2, avail);
}

}  // namespace

Unit op_decode(const unsigned char* p, size_t avail) {
    const unsigned char b = p[0];
    if (b == 0x03) {
        if (avail < 4) return Unit{1, kTableText, Unit::kNoFlag};
        return Unit{4, (p[1] == 0x10 || p[1] == 0x20) ? kElPtr : kElOp03, Unit::kNoFlag};
    }
    if (b == 0x17) return decode17(p, avail);
    if (b == 0x1D) return decode1D(p, avail);
    for (const Fixed& f : kFixed)
        if (f.code == b) return instruction(f.length, f.element, avail);
    return Unit{1, kTableText, Unit::kFlagSelf};
}
