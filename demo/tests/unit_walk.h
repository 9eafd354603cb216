// Walks a stanza the way the game reads it: one unit at a time, an
// instruction or a single byte, by the opcode lengths of the script format.
// The tests use it to see the sample through the game's eyes.
#ifndef VEST_DEMO_TEST_UNIT_WALK_H
#define VEST_DEMO_TEST_UNIT_WALK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo_test {

// Length of the unit that starts at p, with `left` bytes available.
inline size_t unitLength(const uint8_t* p, size_t left) {
    uint8_t second = left > 1 ? p[1] : 0;
    switch (p[0]) {
        case 0x03: case 0x06: case 0x08: case 0x0E: case 0x11: return 4;
        case 0x04: case 0x0C: case 0x0D: case 0x0F: case 0x1C: case 0x1E: return 2;
        case 0x05: case 0x0B: case 0x16: case 0x18: return 3;
        case 0x07: case 0x14: return 6;
        case 0x09: case 0x15: return 5;
        case 0x0A: return 7;
        case 0x10: return 8;
        case 0x17:
            if (second == 0x00 || second == 0x01) return 2;
            if (second == 0x20 || second == 0x40 || second == 0x80) return 4;
            return 1;
        case 0x1D: return second == 0xFF ? 3 : 4;
        default: return 1;
    }
}

struct Unit {
    size_t at;  // in the text area
    size_t length;
};

// Units of the stanza [start, end) of `area`.
inline std::vector<Unit> walkStanza(const uint8_t* area, size_t start, size_t end) {
    std::vector<Unit> units;
    for (size_t a = start; a < end;) {
        size_t n = unitLength(area + a, end - a);
        units.push_back(Unit{a, n});
        a += n;
    }
    return units;
}

}  // namespace demo_test

#endif
