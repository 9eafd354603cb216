/*
 * Finds the palette for a texture among its neighbours and returns it as a view into bytes that
 * someone else owns. For a container, palette_members lists the PVPL members and member_palette
 * tries that list against one member; for a loose file, file_palette tries the files that
 * palette_candidates picks. In both cases palette_for decides and the first match wins.
 */
#include "palettes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "file_io.h"
#include "member_type.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The other files of path's folder whose names begin like its own, up to
// the first dot: where a palette for it would be.
std::vector<std::string> palette_candidates(const std::vector<std::string>& files, const std::string& path) {
    std::vector<std::string> out;
    std::string dir = parent_of(path), base = base_name(path);
    // Names are compared in lower case up to the first dot: "Tex/Hero.a.pvr" gives "hero", so
    // "Tex/HERO.b" is a candidate. A name that starts with a dot leaves nothing to compare and
    // gets no candidates.
    base = lower(base.substr(0, base.find('.')));
    if (base.empty()) return out;
    auto first = std::lower_bound(files.begin(), files.end(), join_path(dir, base.substr(0, 0)));
    for (auto it = first; it != files.end(); ++it) {
        if (parent_of(*it) != dir) {
            // Relies on files being sorted: paths that begin with dir stand together, so the first
            // that does not ends the scan, while one in a deeper folder is only passed over.
            if (it->compare(0, dir.size(), dir) != 0) break;
            continue;
        }
        std::string b = base_name(*it);
        if (*it != path && lower(b.substr(0, b.find('.'))) == base) out.push_back(*it);
    }
    return out;
}

}  // namespace

std::vector<size_t> palette_members(const unsigned char* d, const Layout& l) {
    std::vector<size_t> out;
    for (size_t i = 0; i < l.sizes.size(); i++)
        if (l.sizes[i] >= 4 && memcmp(d + l.offsets[i], "PVPL", 4) == 0) out.push_back(i);
    return out;
}

Palette member_palette(const std::vector<std::string>& names, const std::vector<size_t>& palettes, size_t i,
                       const unsigned char* d, const Layout& l) {
    for (size_t j : palettes)
        if (j != i && palette_for(names[i], names[j], d + l.offsets[j], (size_t)l.sizes[j]))
            return Palette{d + l.offsets[j], (size_t)l.sizes[j]};
    return Palette{};
}

Palette file_palette(const std::string& origin, const std::vector<std::string>& files, const std::string& name,
                     const std::string& work_path, int type, std::vector<unsigned char>* bytes) {
    if (type != kTypeGbixPvr && type != kTypePvrtPvr) return Palette{};
    for (const std::string& other : palette_candidates(files, name)) {
        std::vector<unsigned char> b;
        if (read_whole(join_path(origin, other), 1 << 20, &b).empty() &&
            palette_for(base_name(work_path), base_name(other), b.data(), b.size())) {
            *bytes = std::move(b);
            // The palette points into *bytes, so the caller must keep that vector alive and
            // unchanged while using it.
            return Palette{bytes->data(), bytes->size()};
        }
    }
    return Palette{};
}
