// The two POSIX calls of the test support's file helpers that the Windows
// C runtime lacks, so the same helpers serve the unit tests there.  Forced
// into files.cpp only, in the Windows build.
#ifndef VEST_WINDOWS_POSIX_NAMES_H
#define VEST_WINDOWS_POSIX_NAMES_H

#include <direct.h>
#include <errno.h>
#include <process.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

// Windows has no symbolic links in the scratch trees the tests make.
#define lstat stat

// Replaces the trailing XXXXXX of tmpl by a name that did not exist and
// creates that directory.  @return tmpl, or nullptr when no name was free.
inline char* mkdtemp(char* tmpl) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static unsigned serial = 0;
    size_t len = strlen(tmpl);
    if (len < 6 || strcmp(tmpl + len - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    for (int attempt = 0; attempt < 10000; attempt++) {
        unsigned long v = (unsigned long)_getpid() * 100003UL + serial++;
        for (size_t i = len - 6; i < len; i++, v /= 36) tmpl[i] = kDigits[v % 36];
        if (_mkdir(tmpl) == 0) return tmpl;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

#endif
