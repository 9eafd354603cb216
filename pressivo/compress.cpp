#include "compress.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "group_coder.h"
#include "l62c_frame.h"
#include "platform.h"
#include "result.h"
#include "self_check.h"

namespace {

constexpr uint64_t kWordMax = 0xFFFFFFFFu;
constexpr uint64_t kMaxGroups = (kWordMax + kChunkLengthBias - kHeaderSize - (kFileAlign - 1)) / kGroupSize;
static_assert(worst_file_length(kMaxGroups * kItemsPerGroup) - kChunkLengthBias <= kWordMax, "chunk_length fits");
static_assert(worst_file_length(kMaxGroups * kItemsPerGroup + 1) - kChunkLengthBias > kWordMax, "and is the limit");
static_assert(kMaxGroups * kItemsPerGroup + kCheckLengthBias <= kWordMax, "check_length fits");
static_assert(kMaxGroups * kItemsPerGroup <= SIZE_MAX, "a source within the limit can be sized in memory");

// Groups coded between two writes.
constexpr size_t kGroupsPerWrite = 8192;

// Codes the block and writes its groups a block of them at a time.  The
// items of the last group are left in *last_items.
bool write_groups(const unsigned char* block, size_t n, unsigned char* out, FILE* dst, size_t* last_items,
                  const Report* report) {
    const GroupCoder code = choose_group_coder();
    size_t pos = 0;
    while (pos < n) {
        const size_t bytes = code(block, n, &pos, out, kGroupsPerWrite, last_items);
        if (plat_fwrite(out, 1, bytes, dst) != bytes) return false;
    }
    report_overrun(pos, n, report);
    return true;
}

}  // namespace

const uint32_t kMaxSourceLength = (uint32_t)(kMaxGroups * kItemsPerGroup);

int VEST_comprimiL62C(FILE* src, FILE* dst, const Report* report) {
    const long long length = plat_seek_end(src);
    if (length < 0) return kReadFailed;
    if (fseek(src, 0, SEEK_SET) != 0) return kReadFailed;
    if ((unsigned long long)length > kMaxSourceLength) return kTooLarge;
    const uint32_t n = (uint32_t)length;

    unsigned char header[kHeaderSize];
    put_header(header, n);
    if (plat_fwrite(header, 1, kHeaderSize, dst) != kHeaderSize) return kWriteFailed;

    if (n == 0) return kReadFailed;  // nothing to read counts as a short read
    // The source, then room for the groups of one write.
    unsigned char* block = static_cast<unsigned char*>(plat_alloc_large((size_t)n + kGroupsPerWrite * kGroupSize));
    if (block == nullptr) return kNoMemory;
    if (fread(block, 1, n, src) != n) {
        free(block);
        return kReadFailed;
    }
    size_t last_items = 0;
    const bool written = write_groups(block, n, block + n, dst, &last_items, report);
    free(block);
    if (!written) return kWriteFailed;

    // The last group is filled up to nine bytes with zero items.
    const unsigned char zeros[kItemsPerGroup] = {0};
    const size_t pad = kItemsPerGroup - last_items;
    if (pad > 0 && plat_fwrite(zeros, 1, pad, dst) != pad) return kWriteFailed;

    long t = ftell(dst);
    if (t < 0) return kWriteFailed;
    const size_t fill = filler_length((uint64_t)t);
    const unsigned char filler[kFileAlign] = {kFiller, kFiller, kFiller, kFiller};
    if (fill > 0 && plat_fwrite(filler, 1, fill, dst) != fill) return kWriteFailed;
    t += (long)fill;

    unsigned char chunk[4];
    write_le32(chunk, (uint32_t)(t - (long)kChunkLengthBias));
    if (fseek(dst, (long)kChunkLengthOffset, SEEK_SET) != 0) return kWriteFailed;
    if (plat_fwrite(chunk, 1, sizeof chunk, dst) != sizeof chunk) return kWriteFailed;
    return kOk;
}
