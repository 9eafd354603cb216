// The four bytes an L62C file begins with, for every program that
// recognises one.
#ifndef PRESSIVO_L62C_TAG_H
#define PRESSIVO_L62C_TAG_H

constexpr unsigned char kL62cTag[4] = {0x4C, 0x36, 0x32, 0x43};  // "L62C"

#endif
