// Each system's version of the calls, whole, behind one switch.
#include "platform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32

#include <direct.h>
#include <io.h>
#include <windows.h>

// The runtime expands wildcard arguments before main when this is set.
extern "C" int _dowildcard;
int _dowildcard = -1;

int plat_console_is_utf8() { return 0; }

int plat_getcwd(char* buf, size_t size) { return _getcwd(buf, (int)size) != nullptr ? 0 : -1; }
int plat_mkdir(const char* path) { return _mkdir(path); }
int plat_chdir(const char* path) { return _chdir(path); }
int plat_unlink(const char* path) { return _unlink(path); }
int plat_replace(const char* tmp, const char* dest) {
    return MoveFileExA(tmp, dest, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}
int plat_strcmpi(const char* a, const char* b) { return _strcmpi(a, b); }

void plat_expand_args(int* argc, char*** argv) {
    // Already done by the runtime before main (_dowildcard).
    (void)argc;
    (void)argv;
}

#else

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

int plat_console_is_utf8() {
    static const int tty = isatty(STDOUT_FILENO);
    return tty;
}

int plat_getcwd(char* buf, size_t size) { return getcwd(buf, size) != nullptr ? 0 : -1; }
int plat_mkdir(const char* path) { return mkdir(path, 0777); }
int plat_chdir(const char* path) { return chdir(path); }
int plat_unlink(const char* path) { return unlink(path); }
int plat_replace(const char* tmp, const char* dest) { return rename(tmp, dest); }
int plat_strcmpi(const char* a, const char* b) { return strcasecmp(a, b); }

namespace {

// Matches name against a pattern of literal characters, * and ?.
bool wild_match(const char* pat, const char* name) {
    if (*pat == '\0') return *name == '\0';
    if (*pat == '*') {
        for (const char* n = name;; n++) {
            if (wild_match(pat + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*pat == '?' || *pat == *name) return wild_match(pat + 1, name + 1);
    return false;
}

bool has_wildcard(const char* s) { return strpbrk(s, "*?") != nullptr; }


// The names in the pattern's directory that it matches, sorted; a leading
// dot must be matched explicitly, as in a shell.
std::vector<std::string> expand_one(const char* arg) {
    std::vector<std::string> out;
    const char* slash = strrchr(arg, '/');
    std::string dir = slash ? std::string(arg, (size_t)(slash - arg + 1)) : std::string();
    const char* pat = slash ? slash + 1 : arg;
    if (has_wildcard(dir.c_str())) return out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return out;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && pat[0] != '.') continue;
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        if (wild_match(pat, e->d_name)) out.push_back(dir + e->d_name);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void plat_expand_args(int* argc, char*** argv) {
    static std::vector<std::string> names;
    static std::vector<char*> ptrs;
    bool any = false;
    for (int i = 1; i < *argc; i++) any |= has_wildcard((*argv)[i]);
    if (!any) return;
    std::vector<std::vector<std::string>> parts;
    for (int i = 0; i < *argc; i++) {
        std::vector<std::string> m;
        if (i > 0 && has_wildcard((*argv)[i])) m = expand_one((*argv)[i]);
        if (m.empty()) m.push_back((*argv)[i]);
        parts.push_back(m);
    }
    names.clear();
    for (auto& p : parts) names.insert(names.end(), p.begin(), p.end());
    ptrs.clear();
    for (auto& n : names) ptrs.push_back(&n[0]);
    ptrs.push_back(nullptr);
    *argc = (int)names.size();
    *argv = ptrs.data();
}

#endif
