// AFS archives as the workbench opens and rebuilds them: the member table
// (read and written by Arcolet's library) as a layout, the header block the
// table lies in, and the name table some archives carry.
#ifndef OFFICINA_AFS_IMAGE_H
#define OFFICINA_AFS_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "afs_table.h"
#include "layout.h"

struct AfsImage {
    Layout layout;
    uint32_t count = 0;
    uint64_t names_pointer = 0;  // where the name table's offset and size lie; 0: no name table
    std::vector<std::string> names;
    std::vector<AfsDate> dates;
    bool over_limit = false;  // refused for a bound of the workbench, not for damage
};

// Reads the table of an archive of n bytes.  Refuses (with an Italian
// reason) a table that runs past the header block or the file, members
// outside the file or overlapping; and, with over_limit set, a table that
// fits but holds more than max_members entries or a header block too large
// to patch in memory.
std::string afs_read(const unsigned char* d, size_t n, uint32_t max_members, AfsImage* out);

// The header block (the original's, given) with the new table entries and
// name table place written into it.
void afs_patch_header(const AfsImage& img, const Plan& plan, const std::vector<uint64_t>& sizes,
                      std::vector<unsigned char>* header);
// The name table (the original's, given) with the new member sizes where
// the original held the old ones.
void afs_patch_names(const AfsImage& img, const std::vector<uint64_t>& sizes, std::vector<unsigned char>* names);

#endif
