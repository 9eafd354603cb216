// Checks that a rebuilt AFS archive is laid out in the image of its
// original: the entry count, the header block and where the first member
// lies, the alignment and zero fill, the name table with its names and
// dates, and every member that was not edited byte for byte.
#ifndef VEST_DEMO_ARCHIVE_CHECKS_H
#define VEST_DEMO_ARCHIVE_CHECKS_H

#include <set>
#include <string>

#include "bytes.h"
#include "check_list.h"

namespace demo {

// `edited`: member numbers (from 0) whose bytes may differ.  Every finding
// goes to `checks`, each naming `label`.  @return false when either table
// cannot be read (nothing more is checked then).
bool checkArchiveLayout(CheckList& checks, const std::string& label, const Bytes& original, const Bytes& rebuilt,
                        const std::set<size_t>& edited);

}  // namespace demo

#endif
