// The damaged sample files of a tool, kept in its tests/broken/ folder, whose
// path the test target gives as VEST_BROKEN_DIR.
#ifndef VEST_TEST_BROKEN_FILES_H
#define VEST_TEST_BROKEN_FILES_H

#include <string>
#include <vector>

#include "files.h"

namespace vt {

// The names of the files in the folder, sorted: every one needs its case.
inline std::vector<std::string> broken_names() { return names_in(VEST_BROKEN_DIR); }

inline std::string broken_bytes(const std::string& name) { return read_file(std::string(VEST_BROKEN_DIR) + "/" + name); }

}  // namespace vt

#endif
