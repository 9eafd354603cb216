// The address cache both sides of a window keep: the last four addresses
// (near) and 768 slots by address modulo (same), cleared at every window.
#ifndef VCDIFF_ADDRESS_CACHE_H
#define VCDIFF_ADDRESS_CACHE_H

#include <cstdint>
#include <cstring>

#include "code_table.h"

constexpr int kVcdSameSlots = kVcdSame * 256;
constexpr int kVcdSelf = 0;
constexpr int kVcdHere = 1;

struct VcdAddressCache {
    uint64_t near[kVcdNear];
    uint64_t same[kVcdSameSlots];
    int next = 0;
    void clear() {
        memset(near, 0, sizeof near);
        memset(same, 0, sizeof same);
        next = 0;
    }
    void update(uint64_t addr) {
        near[next] = addr;
        next = (next + 1) % kVcdNear;
        same[addr % kVcdSameSlots] = addr;
    }
};

#endif
