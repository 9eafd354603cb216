// Any non-empty input compressed and expanded again comes back byte for
// byte, with a consistent header, 0 to 10 unused bytes and the file exactly
// as long as its header says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compress.h"
#include "expand.h"
#include "fuzz_files.h"
#include "result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::enter_scratch();
    FILE* src = pf::open_with("src", data, size);
    FILE* packed = fopen("l62c", "wb");
    if (packed == nullptr) abort();
    const int c = VEST_comprimiL62C(src, packed, nullptr);
    fclose(src);
    if (fclose(packed) != 0) abort();
    if (size == 0) {
        if (c != kReadFailed) abort();
        return 0;
    }
    if (c != kOk) abort();
    if (pf::contents("l62c").size() % 4 != 0) abort();

    FILE* in = fopen("l62c", "rb");
    FILE* out = fopen("out", "wb");
    if (in == nullptr || out == nullptr) abort();
    ExpandReport rep;
    const int e = VEST_estraiL62C(in, out, nullptr, &rep);
    fclose(in);
    if (fclose(out) != 0) abort();
    if (e != kOk || rep.header_inconsistent || rep.size_relation != 0) abort();
    if (rep.discarded < 0 || rep.discarded > 10) abort();
    const std::string back = pf::contents("out");
    if (back.size() != size || memcmp(back.data(), data, size) != 0) abort();
    return 0;
}
