// Which file or folder a name leads to, however it is reached: the same
// pair for two names of one folder, a link and its target alike.
#include "platform.h"

#ifdef _WIN32
#include <windows.h>

int plat_file_identity(const char* path, PlatIdentity* out) {
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return -1;
    out->device = info.dwVolumeSerialNumber;
    out->file = ((unsigned long long)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return 0;
}
#else
#include <sys/stat.h>

int plat_file_identity(const char* path, PlatIdentity* out) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    out->device = (unsigned long long)st.st_dev;
    out->file = (unsigned long long)st.st_ino;
    return 0;
}
#endif
