// Arbitrary bytes as an L62C file.  Whatever they hold, the expander must
// stay inside its buffer, give a result of its table, and write exactly the
// bytes it produced: at most expanded_length + 4, at most 40 per group.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "expand.h"
#include "fuzz_files.h"
#include "l62c_layout.h"
#include "result.h"
#include "vest/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::enter_scratch();
    FILE* src = pf::open_with("src", data, size);
    FILE* dst = fopen("out", "wb");
    if (dst == nullptr) abort();
    ExpandReport rep;
    const int r = VEST_estraiL62C(src, dst, nullptr, &rep);
    fclose(src);
    if (fclose(dst) != 0) abort();

    if (size < kHeaderSize && r != kReadFailed) abort();
    if (r != kOk) {
        if (r != kNotL62C && r != kReadFailed) abort();
        return 0;
    }
    const uint64_t expanded = read_be32(data + kExpandedLengthOffset);
    const uint64_t groups = (size - kHeaderSize + kGroupSize - 1) / kGroupSize;
    const std::string out = pf::contents("out");
    if (out.size() != rep.produced) abort();
    if (out.size() > expanded + kMaxMatch - 1 || out.size() > groups * kItemsPerGroup * kMaxMatch) abort();
    if (!rep.counted) abort();
    return 0;
}
