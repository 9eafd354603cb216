#include "archive_checks.h"

#include <algorithm>

#include "afs_view.h"

namespace demo {

namespace {

bool zeros(const Bytes& b, size_t from, size_t to) {
    for (size_t i = from; i < to && i < b.size(); i++)
        if (b[i] != 0) return false;
    return to <= b.size();
}

// Bytes of the header block other than the table entries and the name
// table's offset, which follow the members' new sizes.
bool sameHeaderBlock(const Bytes& a, const Bytes& b, const AfsLayout& la) {
    const size_t n = la.members.size(), end = la.firstOffset;
    if (a.size() < end || b.size() < end) return false;
    const size_t tableEnd = kAfsTableOffset + kAfsEntrySize * n;
    for (size_t i = 0; i < end; i++) {
        bool table = i >= kAfsTableOffset && i < tableEnd;
        bool namesOffset = la.hasNames && i >= tableEnd && i < tableEnd + 4;
        if (!table && !namesOffset && a[i] != b[i]) return false;
    }
    return true;
}

bool zeroFilled(const Bytes& b, const AfsLayout& l) {
    std::vector<AfsMember> sorted = l.members;
    std::sort(sorted.begin(), sorted.end(), [](const AfsMember& x, const AfsMember& y) { return x.offset < y.offset; });
    for (size_t i = 0; i < sorted.size(); i++) {
        size_t end = size_t(sorted[i].offset) + sorted[i].size;
        size_t next = i + 1 < sorted.size() ? sorted[i + 1].offset : l.hasNames ? l.namesOffset : b.size();
        if (next < end || !zeros(b, end, next)) return false;
    }
    return true;
}

}  // namespace

bool checkArchiveLayout(CheckList& checks, const std::string& label, const Bytes& original, const Bytes& rebuilt,
                        const std::set<size_t>& edited) {
    AfsLayout a, b;
    const char* what = label.c_str();
    if (!checks.check(readAfsLayout(original, a) && readAfsLayout(rebuilt, b), "%s: both member tables can be read",
                      what))
        return false;
    const size_t n = a.members.size();
    if (!checks.check(b.members.size() == n, "%s: %zu entries, as the original's %zu", what, b.members.size(), n))
        return false;
    checks.check(b.firstOffset == a.firstOffset && sameHeaderBlock(original, rebuilt, a),
                 "%s: the header block of %u bytes is the original's but for the table (first member at %u)", what,
                 a.firstOffset, b.firstOffset);
    bool aligned = true;
    for (const AfsMember& m : b.members) aligned = aligned && m.offset % a.alignment == 0;
    if (b.hasNames) aligned = aligned && b.namesOffset % a.alignment == 0;
    checks.check(aligned && zeroFilled(rebuilt, b) && rebuilt.size() % a.alignment == 0,
                 "%s: members aligned to %u bytes as in the original, zero filled, the end too", what, a.alignment);
    bool orderKept = true;
    for (size_t i = 1; i < n; i++) orderKept = orderKept && b.members[i].offset >= b.members[i - 1].offset;
    checks.check(orderKept, "%s: the members lie in table order", what);
    if (a.hasNames) {
        bool sizes = b.hasNames;
        for (size_t i = 0; sizes && i < n; i++) sizes = b.nameSizes[i] == b.members[i].size;
        checks.check(b.hasNames && b.names == a.names && sizes && b.namesSize == a.namesSize,
                     "%s: the name table is kept behind the members, names and dates as they were, sizes new", what);
    } else {
        checks.check(!b.hasNames, "%s: no name table, as in the original", what);
    }
    size_t same = 0, differ = 0;
    bool unchanged = true;
    for (size_t i = 0; i < n; i++) {
        const AfsMember &x = a.members[i], &y = b.members[i];
        bool equal = x.size == y.size && std::equal(original.begin() + x.offset, original.begin() + x.offset + x.size,
                                                    rebuilt.begin() + y.offset);
        if (equal) same++;
        else differ++;
        if (!equal && edited.count(i) == 0) unchanged = false;
    }
    checks.check(unchanged, "%s: every member but the edited ones byte for byte (%zu the same, %zu edited)", what,
                 same, differ);
    return true;
}

}  // namespace demo
