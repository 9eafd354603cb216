#include "fuzz_files.h"

#include <unistd.h>

#include <cstdlib>

namespace pf {

namespace {
std::string g_dir;
const char* const kNames[] = {"src", "l62c", "out"};
}  // namespace

void enter_scratch() {
    if (!g_dir.empty()) return;
    char tmpl[] = "/tmp/pressivo-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) abort();
    g_dir = tmpl;
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    atexit([] {
        for (const char* n : kNames) unlink(n);
        rmdir(g_dir.c_str());
    });
}

FILE* open_with(const char* name, const void* data, size_t n) {
    FILE* f = fopen(name, "wb");
    if (f == nullptr || fwrite(data, 1, n, f) != n || fclose(f) != 0) abort();
    f = fopen(name, "rb");
    if (f == nullptr) abort();
    return f;
}

std::string contents(const char* name) {
    FILE* f = fopen(name, "rb");
    if (f == nullptr) abort();
    std::string s;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    fclose(f);
    return s;
}

}  // namespace pf
