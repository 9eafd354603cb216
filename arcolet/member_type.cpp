#include "member_type.h"

#include <cstring>

const char* const afs_suffix[8] = {"unkn", "afs", "l62c", "pvmh", "gbix.pvr", "pvrt.pvr", "gixl", "dsth"};

namespace {

// Magic of each type index, in file order; index 0 has none.
const unsigned char kMagics[8][4] = {
    {0, 0, 0, 0},
    {0x41, 0x46, 0x53, 0x00},
    {'L', '6', '2', 'C'},
    {'P', 'V', 'M', 'H'},
    {'G', 'B', 'I', 'X'},
    {'P', 'V', 'R', 'T'},
    {'G', 'I', 'X', 'L'},
    {'D', 'S', 'T', 'H'},
};

}  // namespace

int afs_member_type(const unsigned char* p, size_t n) {
    if (n < 4) return 0;
    for (int t = 1; t < 8; t++)
        if (memcmp(p, kMagics[t], 4) == 0) return t;
    return 0;
}
