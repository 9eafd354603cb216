#include "char_table.h"

#include "tbl.h"

namespace b4 {

namespace {

const int kFirstBraced = 0x80;
const char* const kBraced80to8B[] = {"{80}", "{81}", "{82}", "{83}", "{84}", "{85}",
                                     "{86}", "{87}", "{88}", "{89}", "{8A}", "{8B}"};

struct Table {
    const char* text[256];
    Table() {
        for (int b = 0; b < 256; b++) text[b] = tbl[b];
        for (int i = 0; i < (int)(sizeof kBraced80to8B / sizeof kBraced80to8B[0]); i++)
            text[kFirstBraced + i] = kBraced80to8B[i];
    }
};

}  // namespace

const char* const* b4_table() {
    static const Table table;
    return table.text;
}

}  // namespace b4
