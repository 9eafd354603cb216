// The format's counts are 32-bit words that the tool prints and compares as
// signed integers.
#ifndef PRESSIVO_SIGNED32_H
#define PRESSIVO_SIGNED32_H

#include <cstdint>

// Two's-complement reading of a 32-bit word, without relying on how the
// compiler converts an out-of-range value.
inline int32_t to_signed32(uint32_t v) {
    return v <= (uint32_t)INT32_MAX ? (int32_t)v : (int32_t)(v - 0x80000000u) + INT32_MIN;
}

#endif
