// What applica reads of a patch before it touches a file: the zip's
// directory and the manifest, on any bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "patch_manifest.h"
#include "zip.h"

namespace {

struct Mem {
    const uint8_t* p;
    size_t n;
};

int mem_read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
    Mem* m = static_cast<Mem*>(ctx);
    if (pos > m->n || n > m->n - pos) return -1;
    memcpy(buf, m->p + pos, n);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mem m{data, size};
    std::vector<ZipMember> members;
    if (zip_read_directory(ZipBytes{mem_read_at, &m, size}, &members).empty())
        for (const ZipMember& z : members)
            if (z.offset > size || z.size > size - z.offset) __builtin_trap();
    PatchManifest manifest;
    patch_manifest_read(std::string(reinterpret_cast<const char*>(data), size), &manifest);
    return 0;
}
