// Where the members of a container lie, and how it is laid out again when
// some members change size.
//
// A container is its members plus the bytes between them: the header block
// before the first member, the fill after each one, a name table, the tail.
// Those bytes ("the skeleton", in file order) are kept apart from the
// members, so that an unedited container is put together byte for byte and
// an edited one keeps the original's header block, alignment and fill.
#ifndef OFFICINA_LAYOUT_H
#define OFFICINA_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

struct Layout {
    uint64_t file_size = 0;
    uint64_t header_size = 0;  // bytes before the first member
    uint64_t alignment = 1;    // every member begins on a multiple of it
    std::vector<uint64_t> offsets, sizes;  // per member, table order
    bool has_names = false;                // a name table lying among the members
    uint64_t names_offset = 0, names_size = 0;
};

struct Piece {
    enum Type { kSkeleton, kZeros, kMember, kNames } type;
    uint64_t from;  // skeleton offset (kSkeleton, kNames) or member index (kMember)
    uint64_t size;  // bytes this piece puts in the container
};

struct Plan {
    std::vector<uint64_t> offsets;  // new offset of each member
    uint64_t names_offset = 0;
    uint64_t total = 0;
    std::vector<Piece> pieces;  // the container front to back
};

// Largest power of two up to 2048 that divides the header size and every
// offset of a member that holds bytes.
uint64_t layout_alignment(const Layout& l);

// Checks that the members lie inside the file without overlapping.
// @return "" or an Italian reason.
std::string layout_check(const Layout& l);

// The container with members of new_sizes: members and the name table keep
// their order, a member of unchanged size keeps the bytes after it, a
// changed one gets zero fill up to the alignment followed by whatever the
// original had beyond its own fill.  With the original sizes the pieces give
// the original file again.  @return "" or an Italian reason.
std::string layout_plan(const Layout& l, const std::vector<uint64_t>& new_sizes, Plan* out);

// Total size of the skeleton of l.
uint64_t skeleton_size(const Layout& l);

#endif
