#include "afs_writer.h"

#include "afs_view.h"

namespace demo {

namespace {

size_t roundUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

}  // namespace

Bytes makeAfs(const std::vector<Bytes>& members, const AfsShape& shape) {
    const size_t n = members.size();
    Bytes a(shape.headerBlock, 0);
    a[0] = 'A', a[1] = 'F', a[2] = 'S', a[3] = 0;
    putLe32(&a[4], uint32_t(n));
    for (size_t i = 0; i < n; i++) {
        a.resize(roundUp(a.size(), shape.alignment), 0);
        putLe32(&a[kAfsTableOffset + kAfsEntrySize * i], uint32_t(a.size()));
        putLe32(&a[kAfsTableOffset + kAfsEntrySize * i + 4], uint32_t(members[i].size()));
        a.insert(a.end(), members[i].begin(), members[i].end());
    }
    if (!shape.names.empty()) {
        a.resize(roundUp(a.size(), shape.alignment), 0);
        const size_t pointer = kAfsTableOffset + kAfsEntrySize * n;
        putLe32(&a[pointer], uint32_t(a.size()));
        putLe32(&a[pointer + 4], uint32_t(kAfsNameEntrySize * n));
        for (size_t i = 0; i < n; i++) {
            Bytes e(kAfsNameEntrySize, 0);
            const std::string& name = i < shape.names.size() ? shape.names[i] : std::string();
            for (size_t k = 0; k < name.size() && k < kAfsNameSize; k++) e[k] = uint8_t(name[k]);
            const uint16_t date[6] = {2001, 6, 21, 10, uint16_t(i % 60), uint16_t((i * 7) % 60)};
            for (size_t k = 0; k < 6; k++) putLe16(&e[kAfsNameSize + 2 * k], date[k]);
            putLe32(&e[kAfsNameSize + 12], uint32_t(members[i].size()));
            a.insert(a.end(), e.begin(), e.end());
        }
    }
    a.resize(roundUp(a.size(), shape.alignment), 0);
    return a;
}

}  // namespace demo
