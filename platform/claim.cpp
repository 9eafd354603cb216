// A file created only when no file of that name exists, holding the
// creating process's number, so that a later run can tell a claim still
// held from one a killed run left behind.
#include "platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {
int create_new(const char* path) { return _open(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE); }
int write_fd(int fd, const char* s, unsigned n) { return _write(fd, s, n); }
int close_fd(int fd) { return _close(fd); }
unsigned long own_id() { return GetCurrentProcessId(); }
bool running(unsigned long id) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD)id);
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}
}  // namespace
#else
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
int create_new(const char* path) { return open(path, O_CREAT | O_EXCL | O_WRONLY, 0644); }
int write_fd(int fd, const char* s, unsigned n) { return (int)write(fd, s, n); }
int close_fd(int fd) { return close(fd); }
unsigned long own_id() { return (unsigned long)getpid(); }
bool running(unsigned long id) { return kill((pid_t)id, 0) == 0 || errno == EPERM; }
}  // namespace
#endif

namespace {

int try_claim(const char* path) {
    int fd = create_new(path);
    if (fd < 0) return -1;
    char buf[32];
    int n = snprintf(buf, sizeof buf, "%lu\n", own_id());
    bool ok = write_fd(fd, buf, (unsigned)n) == n;
    if (close_fd(fd) != 0 || !ok) {
        remove(path);
        return PLAT_CLAIM_FAILED;
    }
    return PLAT_CLAIM_TAKEN;
}

// The process number a claim file holds; 0 when it holds none.
unsigned long holder(const char* path) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return 0;
    char buf[32] = {};
    size_t got = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[got] = '\0';
    char* end = nullptr;
    unsigned long id = strtoul(buf, &end, 10);
    return end != buf && *end == '\n' ? id : 0;
}

}  // namespace

int plat_claim(const char* path) {
    int r = try_claim(path);
    if (r != -1) return r;
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return PLAT_CLAIM_FAILED;  // not there, yet not creatable
    fclose(f);
    unsigned long id = holder(path);
    // A claim being written has no number yet: it is held.
    if (id == 0 || running(id)) return PLAT_CLAIM_HELD;
    // Left by a run that ended without giving it back.
    if (remove(path) != 0) return PLAT_CLAIM_HELD;
    r = try_claim(path);
    return r == -1 ? PLAT_CLAIM_HELD : r == PLAT_CLAIM_TAKEN ? PLAT_CLAIM_STALE : r;
}

void plat_unclaim(const char* path) { remove(path); }
