// Folders of files compared in the workbench's end-to-end tests.
#ifndef OFFICINA_E2E_TREE_H
#define OFFICINA_E2E_TREE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tree_maker.h"

using FileTree = std::vector<std::pair<std::string, ot::Bytes>>;

// Every regular file below root, relative, with its bytes, in name order;
// the rebuild's record is the workbench's, not a game file.  follow: a
// linked folder is read as the folder it leads to.
inline FileTree read_tree(const std::string& root, bool follow = false) {
    namespace fs = std::filesystem;
    FileTree out;
    const auto options = follow ? fs::directory_options::follow_directory_symlink : fs::directory_options::none;
    for (auto& e : fs::recursive_directory_iterator(root, options))
        if (e.is_regular_file() && e.path().filename() != ".officina-ricostruzione.json")
            out.push_back({e.path().lexically_relative(root).generic_string(), ot::read_file(e.path().string())});
    std::sort(out.begin(), out.end());
    return out;
}

inline void expect_same_tree(const FileTree& a, const FileTree& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].first, b[i].first) << what;
        EXPECT_TRUE(a[i].second == b[i].second) << what << ": " << a[i].first << " differs";
    }
}

#endif
