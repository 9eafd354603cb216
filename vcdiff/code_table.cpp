#include "code_table.h"

#include <cstring>

namespace {

struct Builder {
    VcdCodeTable t;
    int next = 0;
    void put(VcdInstType t1, int s1, int m1, VcdInstType t2 = kVcdNoop, int s2 = 0, int m2 = 0) {
        t.code[next] = VcdCode{(uint8_t)t1, (uint8_t)s1, (uint8_t)m1, (uint8_t)t2, (uint8_t)s2, (uint8_t)m2};
        next++;
    }
    Builder() {
        // Laid out as the format defines it: run; adds of size 0 and 1-17;
        // for each mode copies of size 0 and 4-18; adds of 1-4 with copies
        // of 4-6 (modes 0-5) or 4 (modes 6-8); copies of 4 with adds of 1.
        put(kVcdRun, 0, 0);
        for (int s = 0; s <= 17; s++) put(kVcdAdd, s, 0);
        for (int m = 0; m < kVcdModes; m++) {
            put(kVcdCopy, 0, m);
            for (int s = 4; s <= 18; s++) put(kVcdCopy, s, m);
        }
        for (int m = 0; m < 6; m++)
            for (int a = 1; a <= 4; a++)
                for (int c = 4; c <= 6; c++) put(kVcdAdd, a, 0, kVcdCopy, c, m);
        for (int m = 6; m < kVcdModes; m++)
            for (int a = 1; a <= 4; a++) put(kVcdAdd, a, 0, kVcdCopy, 4, m);
        for (int m = 0; m < kVcdModes; m++) put(kVcdCopy, 4, m, kVcdAdd, 1, 0);
        memset(t.single, 0xFF, sizeof t.single);
        memset(t.add_copy, 0xFF, sizeof t.add_copy);
        memset(t.copy_add, 0xFF, sizeof t.copy_add);
        for (int i = 255; i >= 0; i--) {
            const VcdCode& c = t.code[i];
            if (c.type2 == kVcdNoop) t.single[c.type1][c.mode1][c.size1] = (int16_t)i;
            else if (c.type1 == kVcdAdd) t.add_copy[c.size1][c.mode2][c.size2] = (int16_t)i;
            else t.copy_add[c.size1][c.mode1][c.size2] = (int16_t)i;
        }
    }
};

}  // namespace

const VcdCodeTable& vcd_default_table() {
    static const Builder kBuilt;
    return kBuilt.t;
}
