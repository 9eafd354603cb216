#include "afs_view.h"

namespace demo {

namespace {

constexpr uint8_t kMagic[4] = {0x41, 0x46, 0x53, 0x00};
constexpr size_t kCountOffset = 4;
constexpr size_t kTableOffset = 8;
constexpr size_t kEntrySize = 8;

size_t roundUp(size_t n) { return (n + kAfsBlock - 1) / kAfsBlock * kAfsBlock; }

}  // namespace

bool readAfsTable(const Bytes& archive, std::vector<AfsMember>& members) {
    members.clear();
    if (!hasField(archive, 0, kTableOffset)) return false;
    for (size_t i = 0; i < 4; i++)
        if (archive[i] != kMagic[i]) return false;
    uint32_t count = readLe32(&archive[kCountOffset]);
    if (count > kAfsMaxMembers || !hasField(archive, kTableOffset, size_t(count) * kEntrySize)) return false;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* e = &archive[kTableOffset + kEntrySize * i];
        AfsMember m = {readLe32(e), readLe32(e + 4)};
        if (!hasField(archive, m.offset, m.size)) return false;
        members.push_back(m);
    }
    return true;
}

bool hasPackedLayout(const Bytes& archive, const std::vector<AfsMember>& members) {
    if (archive.size() < kAfsBlock || archive.size() % kAfsBlock != 0) return false;
    for (size_t i = kTableOffset + kEntrySize * members.size(); i < kAfsBlock; i++)
        if (archive[i] != 0) return false;
    size_t next = kAfsBlock;
    for (const AfsMember& m : members) {
        if (m.offset != next) return false;
        size_t end = size_t(m.offset) + m.size;
        for (size_t i = end; i < roundUp(end) && i < archive.size(); i++)
            if (archive[i] != 0) return false;
        next = roundUp(end);
    }
    return next == archive.size();
}

}  // namespace demo
