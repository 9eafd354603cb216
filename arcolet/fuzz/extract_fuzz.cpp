// Archive bytes through both extraction modes, inside a private directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "afs_layout.h"
#include "extract.h"
#include "fuzz_scratch.h"
#include "vest/bytes.h"

namespace {

// Extraction writes every member it can read; keep each run small.
constexpr uint64_t kMaxTotal = 4u << 20;
constexpr uint32_t kMaxMembers = 2000;

bool worth_running(const uint8_t* data, size_t size) {
    if (size < 8) return true;
    uint32_t count = read_le32(data + 4);
    uint64_t total = 0;
    uint32_t members = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t at = 8 + 8ull * i;
        if (at + 8 > size) break;
        total += read_le32(data + at + 4);
        if (++members > kMaxMembers || total > kMaxTotal) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!worth_running(data, size)) return 0;
    vt::InScratch scratch("arcolet");
    vt::write_bytes("in.afs", data, size);
    for (MemberNames names : {MemberNames::kNumbers, MemberNames::kNumbersAndType}) {
        FILE* f = fopen("in.afs", "rb");
        if (f == nullptr) abort();
        int r = VEST_estraiAFS(f, "in.afs", "", names, nullptr);
        fclose(f);
        if (r < 0 || r > 6) abort();
    }
    return 0;
}
