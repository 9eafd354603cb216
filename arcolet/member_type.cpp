#include "member_type.h"

#include <cstring>

#include "afs_layout.h"
#include "l62c_tag.h"

const char* const afs_suffix[8] = {"unkn", "afs", "l62c", "pvmh", "gbix.pvr", "pvrt.pvr", "gixl", "dsth"};

namespace {

// Magic of each type index, in file order; index 0 has none.
const unsigned char* const kMagics[8] = {
    nullptr,
    kAfsMagic,
    kL62cTag,
    (const unsigned char*)"PVMH",
    (const unsigned char*)"GBIX",
    (const unsigned char*)"PVRT",
    (const unsigned char*)"GIXL",
    (const unsigned char*)"DSTH",
};

}  // namespace

int afs_member_type(const unsigned char* p, size_t n) {
    if (n < 4) return 0;
    for (int t = 1; t < 8; t++)
        if (memcmp(p, kMagics[t], 4) == 0) return t;
    return 0;
}
