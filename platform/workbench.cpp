#include "os.h"
#include "platform.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

int plat_stdout_is_terminal() { return _isatty(_fileno(stdout)) ? 1 : 0; }

void plat_console_set_utf8() {
    if (_isatty(_fileno(stdout))) SetConsoleOutputCP(CP_UTF8);
}

int plat_seek64(FILE* f, unsigned long long offset) { return _fseeki64(f, (long long)offset, SEEK_SET); }
long long plat_seek_end(FILE* f) { return _fseeki64(f, 0, SEEK_END) != 0 ? -1 : _ftelli64(f); }

int plat_console_is_own() {
    // A console shared with a shell lists the shell's process too.
    DWORD ids[2];
    return GetConsoleProcessList(ids, 2) == 1 ? 1 : 0;
}
#else
#include <sys/types.h>
#include <unistd.h>

int plat_stdout_is_terminal() { return isatty(STDOUT_FILENO) ? 1 : 0; }

void plat_console_set_utf8() {}

int plat_seek64(FILE* f, unsigned long long offset) { return fseeko(f, (off_t)offset, SEEK_SET); }
long long plat_seek_end(FILE* f) { return fseeko(f, 0, SEEK_END) != 0 ? -1 : (long long)ftello(f); }

int plat_console_is_own() { return 0; }
#endif

std::string plat_name_to_utf8(const std::string& name) { return plat_path(name.c_str()).u8string(); }

#ifdef _WIN32
std::string plat_name_from_utf8(const std::string& utf8) { return plat_path_name(std::filesystem::u8path(utf8)); }
#else
// The system takes the bytes as they are: nothing to convert, and a
// rebuild looks at tens of thousands of names.
std::string plat_name_from_utf8(const std::string& utf8) { return utf8; }
#endif
