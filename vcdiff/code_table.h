// The default instruction code table of VCDIFF: 256 codes, each one or two
// instructions with their sizes (0: the size follows in the instruction
// section) and copy modes.
#ifndef VCDIFF_CODE_TABLE_H
#define VCDIFF_CODE_TABLE_H

#include <cstdint>

enum VcdInstType : uint8_t { kVcdNoop = 0, kVcdAdd = 1, kVcdRun = 2, kVcdCopy = 3 };

constexpr int kVcdNear = 4;                          // s_near of the default address cache
constexpr int kVcdSame = 3;                          // s_same
constexpr int kVcdModes = 2 + kVcdNear + kVcdSame;  // SELF, HERE, near..., same...

struct VcdCode {
    uint8_t type1, size1, mode1;
    uint8_t type2, size2, mode2;
};

// The table, and the codes the encoder looks up in it: one instruction
// alone, or an add and a copy, or a copy and an add, taken together.  -1 where
// the table has no such code.
struct VcdCodeTable {
    VcdCode code[256];
    int16_t single[4][kVcdModes][256];           // [type][mode][size], size 0: size written apart
    int16_t add_copy[5][kVcdModes][19];         // [add size][copy mode][copy size]
    int16_t copy_add[19][kVcdModes][5];         // [copy size][copy mode][add size]
};

const VcdCodeTable& vcd_default_table();

#endif
