#include "script_output.h"

#include <cstdio>
#include <cstring>

#include "platform.h"
#include "result.h"

namespace {

// The new script file is written beside the old one under its name plus
// this suffix, then put in its place.
const char kNewFileSuffix[] = ".scribant-nuovo";
// Longest script file name for which the new file's name is formed.
constexpr size_t kNewNameSize = 1024;

}  // namespace

int replace_script_file(const char* dest, const unsigned char* bytes, size_t n) {
    char real[kNewNameSize];
    char name[kNewNameSize];
    if (plat_resolve_link(dest, real, sizeof real) != 0) return kFileFailed;
    if (strlen(real) + sizeof kNewFileSuffix > sizeof name) return kFileFailed;
    FILE* writable = fopen(real, "r+b");  // opens without emptying it
    if (writable == nullptr) return kFileFailed;
    fclose(writable);
    strcpy(name, real);
    strcat(name, kNewFileSuffix);
    FILE* f = fopen(name, "wb");
    if (f == nullptr) return kFileFailed;
    bool ok = plat_fwrite(bytes, 1, n, f) == n;
    ok = plat_fclose(f) == 0 && ok;
    if (ok && plat_replace(name, real) == 0) return kOk;
    plat_unlink(name);
    return kScriptWriteFailed;
}
