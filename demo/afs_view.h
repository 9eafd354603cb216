// Reads the member table and the name table of an AFS archive, so the demo
// can show that a rebuilt archive keeps the layout of the original.
#ifndef VEST_DEMO_AFS_VIEW_H
#define VEST_DEMO_AFS_VIEW_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

constexpr size_t kAfsTableOffset = 8;
constexpr size_t kAfsEntrySize = 8;
constexpr size_t kAfsNameEntrySize = 48;
constexpr size_t kAfsNameSize = 32;
constexpr size_t kAfsMaxAlignment = 2048;

struct AfsMember {
    uint32_t offset;
    uint32_t size;
};

// What a rebuilt archive must keep of its original.
struct AfsLayout {
    std::vector<AfsMember> members;
    uint32_t firstOffset = 0;  // where the first member lies: the header block's size
    uint32_t alignment = 1;    // largest power of two up to 2048 dividing every member's offset
    bool hasNames = false;     // the word pair after the table locates a name table
    uint32_t namesOffset = 0, namesSize = 0;
    std::vector<std::string> names;  // per member: the 48-byte entry without its size field
    std::vector<uint32_t> nameSizes; // per member: the size field of its name entry
};

// Fills `members` from `archive`.  @return false when the magic is wrong,
// the table does not fit in the archive, or a member lies outside it.
bool readAfsTable(const Bytes& archive, std::vector<AfsMember>& members);

// The table and, when the words after it point at one inside the archive
// (behind the last member, one 48-byte entry per member), the name table.
// @return false when the table cannot be read.
bool readAfsLayout(const Bytes& archive, AfsLayout& layout);

}  // namespace demo

#endif
