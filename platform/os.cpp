// Each system's version of the calls, whole, behind one switch; the
// wildcard expansion built on them follows, the same for every system.
#include "platform.h"
#include "os.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <system_error>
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
int plat_list_folder(const char* path, std::vector<PlatEntry>* out) {
    std::error_code ec;
    std::filesystem::directory_iterator it(plat_path(path), ec), end;
    if (ec) return -1;
    for (; it != end; it.increment(ec)) {
        PlatEntry e;
        e.name = it->path().filename().u8string();
        e.link = it->is_symlink(ec);
        e.folder = it->is_directory(ec);
        out->push_back(std::move(e));
    }
    return ec ? -1 : 0;
}
int plat_file_stamp(const char* path, unsigned long long* size, long long* stamp) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(plat_path(path).c_str(), GetFileExInfoStandard, &a)) return -1;
    if ((a.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return -1;
    *size = (unsigned long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
    *stamp = (long long)((unsigned long long)a.ftLastWriteTime.dwHighDateTime << 32 | a.ftLastWriteTime.dwLowDateTime);
    return 0;
}
FILE* plat_open_update(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return nullptr;
    FILE* f = fopen(path, "r+b");
    BY_HANDLE_FILE_INFORMATION info;
    if (f != nullptr && (!GetFileInformationByHandle((HANDLE)_get_osfhandle(_fileno(f)), &info) || info.nNumberOfLinks != 1)) {
        fclose(f);
        return nullptr;
    }
    return f;
}
void plat_grow_heap_in_large_steps() {}
int plat_can_replace(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}
void plat_hide_folder(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_HIDDEN);
}
int plat_same_name(const char* a, const char* b) { return _stricmp(a, b) == 0; }

namespace {
// The code page of the runtime's file names.
UINT names_code_page() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }
}  // namespace

std::filesystem::path plat_path(const char* name) {
    int n = MultiByteToWideChar(names_code_page(), 0, name, -1, nullptr, 0);
    if (n <= 0) return std::filesystem::path();
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(names_code_page(), 0, name, -1, &w[0], n);
    w.resize((size_t)n - 1);
    return std::filesystem::path(w);
}
std::string plat_path_name(const std::filesystem::path& p) {
    const std::wstring& w = p.native();
    BOOL lossy = FALSE;  // a character the code page lacks (UTF-8 lacks none and refuses the flag)
    BOOL* ask = names_code_page() == CP_UTF8 ? nullptr : &lossy;
    int n = WideCharToMultiByte(names_code_page(), 0, w.c_str(), -1, nullptr, 0, nullptr, ask);
    if (n <= 0 || lossy) return std::string();
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(names_code_page(), 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize((size_t)n - 1);
    return s;
}

int plat_names_device(const std::filesystem::path& p) {
    std::wstring stem = p.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = (wchar_t)towupper(c);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* d : kDevices)
        if (stem == d) return 1;
    const bool port = stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0);
    return port && stem[3] >= L'1' && stem[3] <= L'9';
}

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
// The read-only attribute is asked for itself: a process with the rights
// of an administrator may open such a file for writing all the same.
int plat_can_write(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return 0;
    int fd = _open(path, _O_WRONLY | _O_BINARY);
    if (fd < 0) return 0;
    _close(fd);
    return 1;
}

void* plat_alloc_large(size_t n) { return malloc(n); }

// Windows finds the room as the file grows.
int plat_reserve(FILE* /*f*/, unsigned long long /*n*/) { return 0; }
void plat_trim_reserve(FILE* f) { (void)fflush(f); }  // an error stays on the stream for its close
long long plat_file_length(FILE* f) {
    struct _stati64 st;
    if (_fstati64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return st.st_size;
}

long long plat_read_at(FILE* f, void* buf, size_t n, unsigned long long offset) {
    HANDLE h = (HANDLE)_get_osfhandle(_fileno(f));
    size_t done = 0;
    while (done < n) {
        OVERLAPPED at = {};
        const unsigned long long from = offset + done;
        at.Offset = (DWORD)from;
        at.OffsetHigh = (DWORD)(from >> 32);
        const DWORD want = n - done > (1u << 30) ? (1u << 30) : (DWORD)(n - done);
        DWORD got = 0;
        if (!ReadFile(h, static_cast<char*>(buf) + done, want, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return (long long)done;
}

#else

#include <dirent.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const bool kFoldCase = false;
bool is_separator(char c) { return c == '/'; }

bool list_directory(const std::string& dir, std::vector<std::string>* names) {
    std::vector<PlatEntry> entries;
    if (plat_list_folder(dir.empty() ? "." : dir.c_str(), &entries) != 0) return false;
    for (PlatEntry& e : entries) names->push_back(std::move(e.name));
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
int plat_list_folder(const char* path, std::vector<PlatEntry>* out) {
    DIR* d = opendir(path);
    if (d == nullptr) return -1;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        PlatEntry entry;
        entry.name = e->d_name;
        unsigned char type = e->d_type;
        struct stat st;
        // A file system that does not tell the type in the listing, and a
        // link, whose end only the file itself tells.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            std::string full = std::string(path) + "/" + e->d_name;
            entry.link = lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
            entry.folder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        } else {
            entry.folder = type == DT_DIR;
        }
        out->push_back(std::move(entry));
    }
    closedir(d);
    return 0;
}
void plat_hide_folder(const char* /*path*/) {}
int plat_can_replace(const char* /*path*/) { return 1; }
void plat_grow_heap_in_large_steps() {
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, 32 << 20);
#endif
}
FILE* plat_open_update(const char* path) {
    int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    FILE* f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 ? fdopen(fd, "r+b") : nullptr;
    if (f == nullptr) close(fd);
    return f;
}
int plat_file_stamp(const char* path, unsigned long long* size, long long* stamp) {
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    *size = (unsigned long long)st.st_size;
    *stamp = (long long)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    return 0;
}
int plat_same_name(const char* a, const char* b) { return strcmp(a, b) == 0; }
std::filesystem::path plat_path(const char* name) { return std::filesystem::path(name); }
std::string plat_path_name(const std::filesystem::path& p) { return p.string(); }
int plat_names_device(const std::filesystem::path& /*p*/) { return 0; }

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

long long plat_file_length(FILE* f) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

long long plat_read_at(FILE* f, void* buf, size_t n, unsigned long long offset) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = pread(fileno(f), static_cast<char*>(buf) + done, n - done, (off_t)(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += (size_t)got;
    }
    return (long long)done;
}

// Only Linux can set room aside without the file's length growing; a
// system that would fill the room with zeros instead is left to find it
// page by page.  Below a few hundred kB the calls cost more than they
// save.
int plat_reserve(FILE* f, unsigned long long n) {
#ifdef __linux__
    constexpr unsigned long long kWorthReserving = 256 * 1024;
    const off_t at = ftello(f);
    if (at < 0 || n < kWorthReserving || n > (unsigned long long)INT64_MAX - (unsigned long long)at ||
        plat_file_length(f) < 0)
        return 0;
    return fallocate(fileno(f), FALLOC_FL_KEEP_SIZE, at, (off_t)n) == 0;
#else
    (void)f;
    (void)n;
    return 0;
#endif
}

// Large pages are asked for with madvise on memory aligned to them; a
// buffer smaller than one keeps the normal pages.
void* plat_alloc_large(size_t n) {
#ifdef __linux__
    constexpr size_t kLargePage = 2u << 20;
    if (n >= kLargePage && n <= SIZE_MAX - kLargePage) {
        const size_t whole = (n + kLargePage - 1) / kLargePage * kLargePage;
        void* p = aligned_alloc(kLargePage, whole);
        if (p != nullptr) (void)madvise(p, whole, MADV_HUGEPAGE);
        return p;
    }
#endif
    return malloc(n);
}

// Cutting a file to its own length frees the blocks set aside past it;
// a file with no more blocks than its length needs is left alone.
void plat_trim_reserve(FILE* f) {
    if (fflush(f) != 0) return;  // the error stays on the stream for its close
#ifdef __linux__
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_blksize <= 0) return;
    const long long needed = (st.st_size + st.st_blksize - 1) / st.st_blksize * st.st_blksize;
    if ((long long)st.st_blocks * 512 > needed) (void)ftruncate(fileno(f), st.st_size);
#endif
}

#endif

namespace {

char fold(char c) { return kFoldCase ? (char)tolower((unsigned char)c) : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Matches name against a pattern of literal characters, * and ?.  On a
// mismatch only the last star takes one more character, so the time is
// at most the name's length times the pattern's, however many stars.
bool wild_match(const char* pat, const char* name) {
    const char* star = nullptr;  // the last star passed, if any
    const char* resume = name;   // where that star's match ends so far
    while (*name != '\0') {
        if (*pat == '*') {
            star = pat++;
            resume = name;
        } else if (*pat != '\0' && (*pat == '?' || fold(*pat) == fold(*name))) {
            pat++;
            name++;
        } else if (star != nullptr) {
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*') pat++;
    return *pat == '\0';
}

// Name order, the same on every system: runs of digits compare by their
// value ("9" before "10"), everything else byte by byte, letter case
// included, as a pattern's matches must come in one order everywhere.  Equal values spelt with more
// leading zeros come later, then plain byte order decides, so that no two
// different names are ever equal and the order is the same on every run.
bool name_before(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    int zeros = 0;  // the first difference in run lengths, a tie-break
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && is_digit(a[ie])) ie++;
            while (je < b.size() && is_digit(b[je])) je++;
            size_t ia = i, jb = j;  // the first significant digits
            while (ia + 1 < ie && a[ia] == '0') ia++;
            while (jb + 1 < je && b[jb] == '0') jb++;
            if (ie - ia != je - jb) return ie - ia < je - jb;
            int c = a.compare(ia, ie - ia, b, jb, je - jb);
            if (c != 0) return c < 0;
            if (zeros == 0 && ie - i != je - j) zeros = ie - i < je - j ? -1 : 1;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j];
            i++;
            j++;
        }
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    if (zeros != 0) return zeros < 0;
    return a < b;
}

bool has_wildcard(const char* s) { return strpbrk(s, "*?") != nullptr; }

// The names in the pattern's directory that it matches, in name order
// (name_before); a leading dot must be matched explicitly, as in a shell.  Only the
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
    std::sort(out.begin(), out.end(), name_before);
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
