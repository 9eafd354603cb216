// A private working directory for fuzz runs that write files.  Kept free
// of GoogleTest: the fuzz targets are built without it.
#ifndef VEST_TEST_FUZZ_SCRATCH_H
#define VEST_TEST_FUZZ_SCRATCH_H

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vt {

// The current directory is a fresh temporary one while this lives; then
// every plain file in it and the directory go, and the starting one is
// current again, where the fuzzer leaves its crash files.
class InScratch {
public:
    explicit InScratch(const char* tool) {
        std::string tmpl = std::string("/tmp/") + tool + "-fuzz-XXXXXX";
        if (getcwd(home_, sizeof home_) == nullptr || mkdtemp(&tmpl[0]) == nullptr || chdir(tmpl.c_str()) != 0)
            abort();
        dir_ = tmpl;
    }
    ~InScratch() {
        DIR* d = opendir(".");
        if (d == nullptr) abort();
        while (struct dirent* e = readdir(d))
            if (e->d_name[0] != '.') unlink(e->d_name);
        closedir(d);
        if (chdir(home_) != 0 || rmdir(dir_.c_str()) != 0) abort();
    }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;

private:
    char home_[4096];
    std::string dir_;
};

inline void write_bytes(const char* name, const uint8_t* data, size_t size) {
    FILE* f = fopen(name, "wb");
    if (f == nullptr || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
}

// The whole of a file a fuzz run wrote.
inline std::string read_bytes(const char* name) {
    FILE* f = fopen(name, "rb");
    if (f == nullptr) abort();
    std::string s;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    fclose(f);
    return s;
}

}  // namespace vt

#endif
