// Reads the member table of an AFS archive, so the pass can show that the
// archives it packs have the layout the game expects.
#ifndef VEST_DEMO_AFS_VIEW_H
#define VEST_DEMO_AFS_VIEW_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes.h"

namespace demo {

constexpr size_t kAfsBlock = 2048;  // header block and member alignment
constexpr size_t kAfsMaxMembers = (kAfsBlock - 8) / 8;

struct AfsMember {
    uint32_t offset;
    uint32_t size;
};

// Fills `members` from `archive`.  @return false when the magic is wrong,
// the count does not fit the header block, or a member lies outside the
// archive.
bool readAfsTable(const Bytes& archive, std::vector<AfsMember>& members);

// True when the archive is laid out as the game's are packed: header block
// of 2048 bytes with zeros after the table, members in table order, each
// from a multiple of 2048 right after the previous one's zero fill, and
// the archive ending on a multiple of 2048.
bool hasPackedLayout(const Bytes& archive, const std::vector<AfsMember>& members);

}  // namespace demo

#endif
