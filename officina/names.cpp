#include "names.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "glossary.h"
#include "work_tree.h"

namespace {

std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = (char)tolower((unsigned char)c);
    return r;
}

bool is_device_name(const std::string& name) {
    // Windows reserves these whatever follows the first dot.
    std::string base = lower(name.substr(0, name.find('.')));
    while (!base.empty() && (base.back() == ' ')) base.pop_back();
    static const char* const kPlain[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* d : kPlain)
        if (base == d) return true;
    if (base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) && base[3] >= '0' &&
        base[3] <= '9')
        return true;
    return false;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == lower(tail);
}

}  // namespace

std::string safe_name(const std::string& stored) {
    std::string out;
    for (unsigned char c : stored) {
        // Bytes above 7F go too: a stored name in some legacy code page would
        // be a different name, or none, on each system.
        bool bad = c < 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                   c == '<' || c == '>' || c == '|';
        out += bad ? '_' : (char)c;
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    out.erase(0, first);
    if (is_device_name(out)) out = "_" + out;
    return out;
}

std::string numbered_name(size_t n, size_t count) {
    int width = 3;
    for (size_t c = count; c >= 1000; c /= 10) width++;
    char buf[32];
    snprintf(buf, sizeof buf, "%0*zu", width, n);
    return buf;
}

std::vector<std::string> member_names(const std::vector<std::string>& stored, const std::vector<std::string>& suffixes) {
    size_t count = suffixes.size();
    std::vector<std::string> names(count);
    // Every name a member would have by itself is reserved first, so that a
    // later duplicate never takes the name another member stores.
    std::set<std::string> wanted;
    for (size_t i = 0; i < count; i++) {
        std::string base = i < stored.size() ? safe_name(stored[i]) : "";
        const std::string& suffix = suffixes[i];
        if (base.empty()) {
            names[i] = numbered_name(i + 1, count) + "." + (suffix.empty() ? std::string("unkn") : suffix);
        } else {
            names[i] = base;
            if (!suffix.empty() && !ends_with(base, "." + suffix)) names[i] += "." + suffix;
        }
        wanted.insert(lower(names[i]));
    }
    std::set<std::string> given;
    for (size_t i = 0; i < count; i++) {
        std::string name = names[i];
        // The first member of a name keeps it; the others get their number
        // in front, and a counter after it while that is taken as well.
        for (size_t k = 1; given.count(lower(name)) != 0 || (k > 1 && wanted.count(lower(name)) != 0); k++)
            name = numbered_name(i + 1, count) + (k == 1 ? "" : "-" + std::to_string(k)) + "-" + names[i];
        given.insert(lower(name));
        names[i] = name;
    }
    return names;
}

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2)) return false;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; k++) {
            unsigned char t = (unsigned char)s[i + k];
            if ((t >> 6) != 2) return false;
            cp = cp << 6 | (t & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool safe_relative_path(const std::string& path) {
    size_t begin = 0;
    for (;;) {
        size_t end = path.find('/', begin);
        std::string part = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Letters beyond ASCII stand as a plain letter: only the rest is judged.
        std::string plain = part;
        for (char& c : plain)
            if ((unsigned char)c >= 0x80) c = 'a';
        if (plain.empty() || safe_name(plain) != plain) return false;
        if (end == std::string::npos) return true;
        begin = end + 1;
    }
}

bool portable_path(const std::string& path) {
    return path.size() <= 1024 && valid_utf8(path) && safe_relative_path(path);
}

std::map<std::string, std::string> work_paths(const std::vector<std::string>& game_paths) {
    auto own = [](const std::string& l) { return l == kManifestName || l == kHiddenDir || l == kGlossaryName; };
    auto join = [](const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; };
    // Every path the game has, in any case, is reserved before one is moved
    // aside, so that a moved name never takes a later file's.
    std::set<std::string> wanted;
    for (const std::string& p : game_paths)
        for (size_t slash = p.find('/'); ; slash = p.find('/', slash + 1)) {
            wanted.insert(lower(p.substr(0, slash)));
            if (slash == std::string::npos) break;
        }
    std::map<std::string, std::string> done;  // game path (also of folders) -> work path
    std::set<std::string> given;              // work paths, lower case
    for (const std::string& p : game_paths) {
        std::string work;
        for (size_t at = 0;;) {
            size_t slash = p.find('/', at);
            std::string game = p.substr(0, slash), part = p.substr(at, slash == std::string::npos ? slash : slash - at);
            auto known = done.find(game);
            if (known != done.end()) {
                work = known->second;
            } else {
                std::string name = part;
                for (bool moved = false; (work.empty() && own(lower(name))) || given.count(lower(join(work, name))) != 0 ||
                                         (moved && wanted.count(lower(join(work, name))) != 0);
                     moved = true)
                    name = "_" + name;
                work = join(work, name);
                given.insert(lower(work));
                done[game] = work;
            }
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
    }
    std::map<std::string, std::string> out;
    for (const std::string& p : game_paths) out[p] = done[p];
    return out;
}
