#include "platform.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

int plat_stdout_is_terminal() { return _isatty(_fileno(stdout)) ? 1 : 0; }

int plat_seek64(FILE* f, unsigned long long offset) { return _fseeki64(f, (long long)offset, SEEK_SET); }

int plat_console_is_own() {
    // A console shared with a shell lists the shell's process too.
    DWORD ids[2];
    return GetConsoleProcessList(ids, 2) == 1 ? 1 : 0;
}
#else
#include <sys/types.h>
#include <unistd.h>

int plat_stdout_is_terminal() { return isatty(STDOUT_FILENO) ? 1 : 0; }

int plat_seek64(FILE* f, unsigned long long offset) { return fseeko(f, (off_t)offset, SEEK_SET); }

int plat_console_is_own() { return 0; }
#endif
