// Any non-empty input compressed and expanded again comes back byte for
// byte, with a consistent header, 0 to 10 unused bytes and the file exactly
// as long as its header says; the in-memory compressor writes the same
// file, and every search path codes the same groups.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compress.h"
#include "expand.h"
#include "fuzz_scratch.h"
#include "l62c_bytes.h"
#include "result.h"
#include "search_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::InScratch scratch("pressivo");
    vt::write_bytes("src", data, size);
    FILE* src = fopen("src", "rb");
    FILE* packed = fopen("l62c", "wb");
    if (src == nullptr || packed == nullptr) abort();
    const int c = VEST_comprimiL62C(src, packed, nullptr);
    fclose(src);
    if (fclose(packed) != 0) abort();
    if (size == 0) {
        if (c != kReadFailed) abort();
        return 0;
    }
    if (c != kOk) abort();
    const std::string file = vt::read_bytes("l62c");
    if (file.size() % 4 != 0) abort();
    std::vector<unsigned char> in_memory;
    if (l62c_compress_bytes(data, size, &in_memory) != kOk || in_memory.size() != file.size() ||
        memcmp(in_memory.data(), file.data(), file.size()) != 0)
        abort();

    // Every path the processor runs codes the groups the file holds.
    const SearchPath* paths[4];
    const size_t count = runnable_search_paths(paths, 4);
    std::vector<unsigned char> groups(9 * (size / 8 + 1));
    for (size_t i = 0; i < count; i++) {
        size_t pos = 0, last_items = 0;
        const size_t n = paths[i]->code(data, size, &pos, groups.data(), SIZE_MAX, &last_items);
        if (pos != size || memcmp(groups.data(), file.data() + 16, n) != 0) abort();
    }

    FILE* in = fopen("l62c", "rb");
    FILE* out = fopen("out", "wb");
    if (in == nullptr || out == nullptr) abort();
    ExpandReport rep;
    const int e = VEST_estraiL62C(in, out, nullptr, &rep);
    fclose(in);
    if (fclose(out) != 0) abort();
    if (e != kOk || rep.header_inconsistent || rep.size_relation != 0) abort();
    if (rep.discarded < 0 || rep.discarded > 10) abort();
    const std::string back = vt::read_bytes("out");
    if (back.size() != size || memcmp(back.data(), data, size) != 0) abort();
    return 0;
}
