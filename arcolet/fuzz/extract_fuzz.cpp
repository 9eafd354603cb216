// Archive bytes through both extraction modes, inside a private directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "afs_layout.h"
#include "extract.h"
#include "fuzz_scratch.h"

namespace {

// Extraction writes every member it can read; keep each run small.
constexpr uint64_t kMaxTotal = 4u << 20;
constexpr uint32_t kMaxMembers = 2000;

bool worthRunning(const uint8_t* data, size_t size) {
    if (size < 8) return true;
    uint32_t count = readLe32(data + 4);
    uint64_t total = 0;
    uint32_t members = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t at = 8 + 8ull * i;
        if (at + 8 > size) break;
        total += readLe32(data + at + 4);
        if (++members > kMaxMembers || total > kMaxTotal) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!worthRunning(data, size)) return 0;
    vt::InScratch scratch("arcolet");
    vt::write_bytes("in.afs", data, size);
    for (int with_suffix = 0; with_suffix < 2; with_suffix++) {
        FILE* f = fopen("in.afs", "rb");
        if (f == nullptr) abort();
        int r = VEST_estraiAFS(f, nullptr, with_suffix);
        fclose(f);
        if (r < 0 || r > 5) abort();
    }
    return 0;
}
