// The damaged sample files of a tool, kept in its tests/broken/ folder, whose
// path the test target gives as VEST_BROKEN_DIR.
#ifndef VEST_TEST_BROKEN_FILES_H
#define VEST_TEST_BROKEN_FILES_H

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"

namespace vt {

// The names of the files in the folder, sorted: every one needs its case.
inline std::vector<std::string> broken_names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(VEST_BROKEN_DIR))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string broken_bytes(const std::string& name) { return read_file(std::string(VEST_BROKEN_DIR) + "/" + name); }

// What a scratch directory lists after a run: the sample, the directory
// out and the files inside it, sorted.
inline std::vector<std::string> listing_with_out(const std::string& sample, const std::vector<std::string>& inside) {
    std::vector<std::string> all = {sample, "out"};
    for (const std::string& n : inside) all.push_back("out/" + n);
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace vt

#endif
