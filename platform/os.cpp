// Each system's version of the calls, whole, behind one switch; the
// wildcard expansion built on them follows, the same for every system.
#include "platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The names of the entries of directory dir ("" for the current one),
// without "." and "..".  @return false when it cannot be read.
bool list_directory(const std::string& dir, std::vector<std::string>* names);
}  // namespace

#ifdef _WIN32

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// The runtime's own expansion lists names in the order the disk keeps them
// (creation order on FAT drives), which would pack archive members out of
// order; the suite expands arguments itself, sorted, as everywhere else.
extern "C" int _dowildcard;
int _dowildcard = 0;

namespace {
const bool kFoldCase = true;  // the file system ignores letter case
bool is_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

bool list_directory(const std::string& dir, std::vector<std::string>* names) {
    struct _finddata_t entry;
    intptr_t h = _findfirst((dir + "*").c_str(), &entry);
    if (h == -1) return false;
    do {
        if (strcmp(entry.name, ".") != 0 && strcmp(entry.name, "..") != 0) names->push_back(entry.name);
    } while (_findnext(h, &entry) == 0);
    _findclose(h);
    return true;
}
}  // namespace

int plat_console_is_utf8() { return 0; }

int plat_getcwd(char* buf, size_t size) { return _getcwd(buf, (int)size) != nullptr ? 0 : -1; }
int plat_mkdir(const char* path) { return _mkdir(path); }
int plat_chdir(const char* path) { return _chdir(path); }
int plat_unlink(const char* path) { return _unlink(path); }
int plat_replace(const char* tmp, const char* dest) {
    return MoveFileExA(tmp, dest, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}
int plat_strcmpi(const char* a, const char* b) { return _strcmpi(a, b); }
int plat_same_name(const char* a, const char* b) { return _stricmp(a, b) == 0; }

// Windows keeps no permission bits beyond read-only, and a read-only file
// is refused before it is replaced: the new file needs nothing of the old.
FILE* plat_create_new(const char* path, const char* /*like*/, int* taken) {
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    *taken = fd < 0 && errno == EEXIST;
    if (fd < 0) return nullptr;
    FILE* f = _fdopen(fd, "wb");
    if (f == nullptr) _close(fd);
    return f;
}
int plat_can_write(const char* path) {
    int fd = _open(path, _O_WRONLY | _O_BINARY);
    if (fd < 0) return 0;
    _close(fd);
    return 1;
}

#else

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const bool kFoldCase = false;
bool is_separator(char c) { return c == '/'; }

bool list_directory(const std::string& dir, std::vector<std::string>* names) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names->push_back(e->d_name);
    }
    closedir(d);
    return true;
}
}  // namespace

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
int plat_same_name(const char* a, const char* b) { return strcmp(a, b) == 0; }

// The mode of a new file is 0666 less the umask (open() applies it); a file
// that replaces another takes that one's mode.  A file system that keeps
// no modes refuses the fchmod, which then has nothing to keep.
FILE* plat_create_new(const char* path, const char* like, int* taken) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    *taken = fd < 0 && errno == EEXIST;
    if (fd < 0) return nullptr;
    struct stat st;
    if (like != nullptr && stat(like, &st) == 0) (void)fchmod(fd, st.st_mode & 07777);
    FILE* f = fdopen(fd, "wb");
    if (f == nullptr) close(fd);
    return f;
}
int plat_can_write(const char* path) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    close(fd);
    return 1;
}

#endif

namespace {

bool same_char(char a, char b) {
    if (kFoldCase) return tolower((unsigned char)a) == tolower((unsigned char)b);
    return a == b;
}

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
    if (*pat == '?' || same_char(*pat, *name)) return wild_match(pat + 1, name + 1);
    return false;
}

bool has_wildcard(const char* s) { return strpbrk(s, "*?") != nullptr; }

// The names in the pattern's directory that it matches, in ascending name
// order; a leading dot must be matched explicitly, as in a shell.  Only the
// last part of the pattern may hold wildcards.
std::vector<std::string> expand_one(const char* arg) {
    std::vector<std::string> out;
    const char* pat = arg;
    for (const char* p = arg; *p != '\0'; p++) {
        if (is_separator(*p)) pat = p + 1;
    }
    std::string dir(arg, (size_t)(pat - arg));
    std::vector<std::string> names;
    if (has_wildcard(dir.c_str()) || !list_directory(dir, &names)) return out;
    for (const std::string& n : names) {
        if (n[0] == '.' && pat[0] != '.') continue;
        if (wild_match(pat, n.c_str())) out.push_back(dir + n);
    }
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
    names.clear();
    for (int i = 0; i < *argc; i++) {
        std::vector<std::string> m;
        if (i > 0 && has_wildcard((*argv)[i])) m = expand_one((*argv)[i]);
        if (m.empty()) m.push_back((*argv)[i]);
        names.insert(names.end(), m.begin(), m.end());
    }
    ptrs.clear();
    for (auto& n : names) ptrs.push_back(&n[0]);
    ptrs.push_back(nullptr);
    *argc = (int)names.size();
    *argv = ptrs.data();
}
