// A private working directory for fuzz runs that write files.
#ifndef ARCOLET_FUZZ_SCRATCH_H
#define ARCOLET_FUZZ_SCRATCH_H

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace afs_fuzz {

// Removes every plain file of the current directory.
inline void clearScratch() {
    DIR* d = opendir(".");
    if (d == nullptr) abort();
    while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink(e->d_name);
    closedir(d);
}

// The current directory is a fresh temporary one while this lives; then
// the directory goes and the starting one is current again, where the
// fuzzer leaves its crash files.
class InScratch {
public:
    InScratch() {
        char tmpl[] = "/tmp/arcolet-fuzz-XXXXXX";
        if (getcwd(home_, sizeof home_) == nullptr || mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) abort();
        dir_ = tmpl;
    }
    ~InScratch() {
        clearScratch();
        if (chdir(home_) != 0 || rmdir(dir_.c_str()) != 0) abort();
    }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;

private:
    char home_[4096];
    std::string dir_;
};

inline void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = fopen(name, "wb");
    if (f == nullptr || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
}

}  // namespace afs_fuzz

#endif
