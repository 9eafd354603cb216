#include "afs_view.h"

#include <algorithm>

namespace demo {

namespace {

constexpr uint8_t kMagic[4] = {0x41, 0x46, 0x53, 0x00};
constexpr size_t kCountOffset = 4;
constexpr size_t kNameSizeField = 44;

uint32_t alignmentOf(const std::vector<AfsMember>& members) {
    uint32_t a = kAfsMaxAlignment;
    for (const AfsMember& m : members)
        while (a > 1 && m.offset % a != 0) a /= 2;
    return a;
}

}  // namespace

bool readAfsTable(const Bytes& archive, std::vector<AfsMember>& members) {
    members.clear();
    if (!hasField(archive, 0, kAfsTableOffset)) return false;
    for (size_t i = 0; i < 4; i++)
        if (archive[i] != kMagic[i]) return false;
    uint32_t count = readLe32(&archive[kCountOffset]);
    if (size_t(count) > archive.size() / kAfsEntrySize ||
        !hasField(archive, kAfsTableOffset, size_t(count) * kAfsEntrySize))
        return false;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* e = &archive[kAfsTableOffset + kAfsEntrySize * i];
        AfsMember m = {readLe32(e), readLe32(e + 4)};
        if (!hasField(archive, m.offset, m.size)) return false;
        members.push_back(m);
    }
    return true;
}

bool readAfsLayout(const Bytes& archive, AfsLayout& l) {
    l = AfsLayout();
    if (!readAfsTable(archive, l.members)) return false;
    size_t end = 0;
    l.firstOffset = l.members.empty() ? 0 : l.members[0].offset;
    for (const AfsMember& m : l.members) end = std::max(end, size_t(m.offset) + m.size);
    l.alignment = alignmentOf(l.members);
    const size_t pointer = kAfsTableOffset + kAfsEntrySize * l.members.size();
    if (!hasField(archive, pointer, 8)) return true;
    uint32_t at = readLe32(&archive[pointer]), size = readLe32(&archive[pointer + 4]);
    if (at < end || size != kAfsNameEntrySize * l.members.size() || !hasField(archive, at, size) || size == 0)
        return true;
    l.hasNames = true;
    l.namesOffset = at;
    l.namesSize = size;
    for (size_t i = 0; i < l.members.size(); i++) {
        const uint8_t* e = &archive[at + kAfsNameEntrySize * i];
        l.names.push_back(std::string(e, e + kNameSizeField));
        l.nameSizes.push_back(readLe32(e + kNameSizeField));
    }
    return true;
}

}  // namespace demo
