#include "item_table.h"

namespace demo {

Bytes sampleItemTable() {
    Bytes t;
    for (size_t i = 0; i < kItemCount; i++) {
        appendLe16(t, uint16_t(i + 1));
        appendLe32(t, uint32_t(10 + i * i * 15));
        appendLe16(t, uint16_t((i % 3 == 0 ? 0x0001 : 0) | (i % 5 == 0 ? 0x0100 : 0)));
    }
    return t;
}

}  // namespace demo
