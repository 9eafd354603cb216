// Archive bytes for the tests, with the table spelled out.
#ifndef ARCOLET_TESTS_AFS_BYTES_H
#define ARCOLET_TESTS_AFS_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "game_files.h"

namespace afs_test {

struct Entry {
    uint32_t offset, size;
};

// "AFS\0", the count, the entries; nothing after them.
inline std::string header(const std::vector<Entry>& entries, uint32_t count) {
    std::string s = vt::bytes({0x41, 0x46, 0x53, 0x00});
    vt::put_le32(s, 4, count);
    for (size_t i = 0; i < entries.size(); i++) {
        vt::put_le32(s, 8 + 8 * i, entries[i].offset);
        vt::put_le32(s, 12 + 8 * i, entries[i].size);
    }
    return s;
}

// The members packed one after another right behind the table.
inline std::string packed(const std::vector<std::string>& members) {
    std::vector<vt::GameBytes> m;
    for (const std::string& x : members) m.emplace_back(x.begin(), x.end());
    vt::AfsShape shape;
    shape.header = 8 + 8 * members.size();
    shape.align = 1;
    const vt::GameBytes a = vt::make_afs(m, shape);
    return std::string(a.begin(), a.end());
}

// Deterministic filler that shows a shifted or repeated byte.
inline std::string pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = (char)((i * 7 + seed + i / 251) & 0xFF);
    return s;
}

}  // namespace afs_test

#endif
