// The sample's item table: a member that no tool of the suite converts,
// so it must come out of the pass exactly as it went in.
#ifndef VEST_DEMO_ITEM_TABLE_H
#define VEST_DEMO_ITEM_TABLE_H

#include <cstddef>

#include "bytes.h"

namespace demo {

constexpr size_t kItemCount = 48;
constexpr size_t kItemRecordSize = 8;  // id (16-bit), price (32-bit), flags (16-bit)

Bytes sampleItemTable();

}  // namespace demo

#endif
