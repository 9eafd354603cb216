// A private working directory for fuzz runs that write files.
#ifndef ARCOLET_FUZZ_SCRATCH_H
#define ARCOLET_FUZZ_SCRATCH_H

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace afs_fuzz {

// Enters a fresh temporary directory once per process.
inline void enterScratch() {
    static bool done = false;
    if (done) return;
    char tmpl[] = "/tmp/arcolet-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) abort();
    done = true;
}

// Removes every plain file of the current directory.
inline void clearScratch() {
    DIR* d = opendir(".");
    if (d == nullptr) abort();
    while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink(e->d_name);
    closedir(d);
}

inline void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = fopen(name, "wb");
    if (f == nullptr || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
}

}  // namespace afs_fuzz

#endif
