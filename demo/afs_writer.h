// AFS archives as games lay them out, beyond what Arcolet -c makes: a header
// block of any size (room for more than 255 entries), any alignment, and
// optionally a name table behind the last member.
#ifndef VEST_DEMO_AFS_WRITER_H
#define VEST_DEMO_AFS_WRITER_H

#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

struct AfsShape {
    size_t headerBlock = 2048;       // bytes before the first member
    size_t alignment = 2048;         // every member, the name table and the end on a multiple of it
    std::vector<std::string> names;  // empty: no name table; else one per member (at most 32 bytes)
};

// Members in order, zero filled to the alignment.  With names, the word
// pair right after the table holds the name table's offset and size; each
// name entry is 48 bytes: name, date (six 16-bit words: year, month, day,
// hour, minute, second) and the member's size.
Bytes makeAfs(const std::vector<Bytes>& members, const AfsShape& shape);

}  // namespace demo

#endif
