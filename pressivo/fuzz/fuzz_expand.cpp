// Arbitrary bytes as an L62C file.  Whatever they hold, the expander must
// stay inside its buffer, give a result of its table, write exactly the
// bytes it produced (at most expanded_length + 4, at most 40 per group),
// and the in-memory expander must give the same result and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expand.h"
#include "fuzz_scratch.h"
#include "l62c_bytes.h"
#include "l62c_layout.h"
#include "result.h"
#include "vest/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::InScratch scratch("pressivo");
    vt::write_bytes("src", data, size);
    FILE* src = fopen("src", "rb");
    FILE* dst = fopen("out", "wb");
    if (src == nullptr || dst == nullptr) abort();
    ExpandReport rep;
    const int r = VEST_estraiL62C(src, dst, nullptr, &rep);
    fclose(src);
    if (fclose(dst) != 0) abort();

    std::vector<unsigned char> in_memory;
    if (l62c_expand_bytes(data, size, &in_memory) != r) abort();
    if (size < kHeaderSize && r != kReadFailed) abort();
    if (r != kOk) {
        if (r != kNotL62C && r != kReadFailed) abort();
        return 0;
    }
    const uint64_t expanded = read_be32(data + kExpandedLengthOffset);
    const uint64_t groups = (size - kHeaderSize + kGroupSize - 1) / kGroupSize;
    const std::string out = vt::read_bytes("out");
    if (out.size() != rep.produced) abort();
    if (out.size() > expanded + kMaxMatch - 1 || out.size() > groups * kItemsPerGroup * kMaxMatch) abort();
    if (!rep.counted) abort();
    if (in_memory.size() != out.size() || (!out.empty() && memcmp(in_memory.data(), out.data(), out.size()) != 0)) abort();
    return 0;
}
