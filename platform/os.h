// What os.cpp gives the rest of the platform layer: the few calls whose
// form differs between systems, beyond those platform.h declares.
#ifndef VEST_PLATFORM_OS_H
#define VEST_PLATFORM_OS_H

#include <cstdio>
#include <filesystem>
#include <string>

// Nonzero when standard output is a terminal that reads UTF-8.
int plat_console_is_utf8();
// Tells a Windows console that the program writes UTF-8; elsewhere nothing.
void plat_console_set_utf8();

// A file name as the C runtime takes it, as a path of the file system
// library, and back.  On Windows the runtime's names are in the ANSI code
// page, which the library would misread ("città.afs").  A name that has no
// form in the code page comes back empty.
std::filesystem::path plat_path(const char* name);
std::string plat_path_name(const std::filesystem::path& p);

// Nonzero when the last part of the path names one of the system's devices
// whatever folder it is in (on Windows NUL, CON, COM1, … also with a
// suffix, as "nul.txt"); elsewhere devices are files and show as such.
int plat_names_device(const std::filesystem::path& p);

// Creates path as a new file, failing when any file has that name already
// (*taken is then nonzero).  like: an existing file whose mode the new one
// takes, or nullptr for the normal mode of a new file.  @return the stream.
FILE* plat_create_new(const char* path, const char* like, int* taken);
// Nonzero when the file can be opened for writing (without emptying it).
int plat_can_write(const char* path);

#endif
