#include "expand.h"

#include <cstring>
#include <memory>
#include <new>

#include "expand_messages.h"
#include "expander.h"
#include "l62c_layout.h"
#include "platform.h"
#include "result.h"

namespace {

// Whole groups per read, so that only the file's end can cut one short; a
// megabyte and more, so that reading costs the system few calls.
constexpr size_t kReadBlock = kGroupSize * 32768;

bool write_to_file(void* f, const unsigned char* p, size_t n) {
    return plat_fwrite(p, 1, n, static_cast<FILE*>(f)) == n;
}

// The room to set aside for the output: the declared length, but never
// more than the groups in the source can produce, so that a header that
// lies takes no more of the disk than the file could fill.
uint64_t output_room(FILE* src, uint32_t expanded_length) {
    const long long length = plat_file_length(src);
    if (length < (long long)kHeaderSize) return 0;
    const uint64_t groups = ((uint64_t)length - kHeaderSize + kGroupSize - 1) / kGroupSize;
    const uint64_t most = groups * kItemsPerGroup * kMaxMatch;
    return expanded_length < most ? expanded_length : most;
}

}  // namespace

int VEST_estraiL62C(FILE* src, FILE* dst, const Report* report, ExpandReport* found) {
    ExpandReport local;
    ExpandReport& rep = found != nullptr ? *found : local;
    rep = ExpandReport();

    unsigned char header[kHeaderSize];
    if (fseek(src, 0, SEEK_SET) != 0) return kReadFailed;
    if (fread(header, 1, kHeaderSize, src) != kHeaderSize) return kReadFailed;
    if (memcmp(header + kTagOffset, kL62cTag, sizeof kL62cTag) != 0) return kNotL62C;
    const uint32_t expanded_length = check_header(header, report, &rep);

    // On the heap: the staging buffer is large for a stack.
    std::unique_ptr<Expansion> expansion(new (std::nothrow) Expansion);
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kReadBlock]);
    if (expansion == nullptr || block == nullptr) return kNoMemory;
    Expansion& x = *expansion;
    expansion_start(&x, expanded_length, ExpandSink{write_to_file, dst});
    const int reserved = plat_reserve(dst, output_room(src, expanded_length));
    while (!x.finished) {
        const size_t got = fread(block.get(), 1, kReadBlock, src);
        if (!expansion_feed(&x, block.get(), got)) return kWriteFailed;
        if (got < kReadBlock) break;
    }
    if (ferror(src)) return kReadFailed;
    // Flushed here so that a full disk is reported as the failed write it
    // is, before any count is printed.
    if (!expansion_flush(&x) || fflush(dst) != 0) return kWriteFailed;
    if (reserved) plat_trim_reserve(dst);
    rep.produced = x.produced;

    if (fseek(src, 0, SEEK_END) != 0) return kReadFailed;
    const long file_length = ftell(src);
    if (file_length < 0) return kReadFailed;
    report_counts(header, kHeaderSize + x.group_bytes, x.undecoded, (uint64_t)file_length, report, &rep);
    return kOk;
}
