#include "compress.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "l62c_layout.h"
#include "match.h"
#include "platform.h"
#include "result.h"

namespace {

// File length when every group is full of literals, before the filler.
constexpr uint64_t worst_file_length(uint64_t n) {
    return kHeaderSize + kGroupSize * ((n + kItemsPerGroup - 1) / kItemsPerGroup) + (kFileAlign - 1);
}
constexpr uint64_t kWordMax = 0xFFFFFFFFu;
constexpr uint64_t kMaxGroups = (kWordMax + kChunkLengthBias - kHeaderSize - (kFileAlign - 1)) / kGroupSize;
static_assert(worst_file_length(kMaxGroups * kItemsPerGroup) - kChunkLengthBias <= kWordMax, "chunk_length fits");
static_assert(worst_file_length(kMaxGroups * kItemsPerGroup + 1) - kChunkLengthBias > kWordMax, "and is the limit");
static_assert(kMaxGroups * kItemsPerGroup + kCheckLengthBias <= kWordMax, "check_length fits");
static_assert(kMaxGroups * kItemsPerGroup <= SIZE_MAX, "a source within the limit can be sized in memory");

// Codes the block into groups and writes each one (flag byte and its items)
// with one write.  The items of the last group are left in *last_items.
bool write_groups(const unsigned char* block, size_t n, FILE* dst, size_t* last_items) {
    size_t pos = 0;
    while (pos < n) {
        unsigned char group[kGroupSize] = {0};
        size_t items = 0;
        while (items < kItemsPerGroup && pos < n) {
            const unsigned char* here = block + pos;
            const int m = VEST_cercaMatch(here, pos > kWindow ? here - kWindow : block, block + n);
            if (m < 0) {
                group[1 + items] = block[pos];
                pos += 1;
            } else {
                group[1 + items] = (unsigned char)m;
                group[0] |= (unsigned char)(1u << items);
                pos += match_length((unsigned char)m);
            }
            items++;
        }
        if (pos > n) {
            // The search never returns a match past the end; kept as a
            // self-check that reports without changing the result.
            con_printf(
                "Errore! Credo proprio di aver sbagliato qualcosa nell'algoritmo senza\n"
                "accorgermene (non ho mai ottenuto questo errore)!\n");
        }
        if (plat_fwrite(group, 1, 1 + items, dst) != 1 + items) return false;
        *last_items = items;
    }
    return true;
}

}  // namespace

const uint32_t kMaxSourceLength = (uint32_t)(kMaxGroups * kItemsPerGroup);

int VEST_comprimiL62C(FILE* src, FILE* dst) {
    if (fseek(src, 0, SEEK_END) != 0) return kReadFailed;
    const long length = ftell(src);
    if (length < 0) return kReadFailed;
    if (fseek(src, 0, SEEK_SET) != 0) return kReadFailed;
    if ((unsigned long)length > kMaxSourceLength) return kTooLarge;
    const uint32_t n = (uint32_t)length;

    unsigned char header[kHeaderSize];
    memcpy(header + kTagOffset, kTag, sizeof kTag);
    put_le32(header + kChunkLengthOffset, 0);  // filled in at the end
    put_le32(header + kCheckLengthOffset, n + kCheckLengthBias);
    // The big-endian form of n is its byte-swapped word stored little-endian.
    unsigned char n_bytes[4];
    put_le32(n_bytes, n);
    put_le32(header + kExpandedLengthOffset, VEST_leggiBE32(n_bytes));
    if (plat_fwrite(header, 1, kHeaderSize, dst) != kHeaderSize) return kWriteFailed;

    if (n == 0) return kReadFailed;  // nothing to read counts as a short read
    unsigned char* block = static_cast<unsigned char*>(malloc(n));
    if (block == nullptr) return kNoMemory;
    if (fread(block, 1, n, src) != n) {
        free(block);
        return kReadFailed;
    }
    size_t last_items = 0;
    const bool written = write_groups(block, n, dst, &last_items);
    free(block);
    if (!written) return kWriteFailed;

    // The last group is filled up to nine bytes with zero items.
    const unsigned char zeros[kItemsPerGroup] = {0};
    const size_t pad = kItemsPerGroup - last_items;
    if (pad > 0 && plat_fwrite(zeros, 1, pad, dst) != pad) return kWriteFailed;

    long t = ftell(dst);
    if (t < 0) return kWriteFailed;
    const size_t fill = (size_t)(kFileAlign - (uint64_t)t % kFileAlign) % kFileAlign;
    const unsigned char filler[kFileAlign] = {kFiller, kFiller, kFiller, kFiller};
    if (fill > 0 && plat_fwrite(filler, 1, fill, dst) != fill) return kWriteFailed;
    t += (long)fill;

    unsigned char chunk[4];
    put_le32(chunk, (uint32_t)(t - (long)kChunkLengthBias));
    if (fseek(dst, (long)kChunkLengthOffset, SEEK_SET) != 0) return kWriteFailed;
    if (plat_fwrite(chunk, 1, sizeof chunk, dst) != sizeof chunk) return kWriteFailed;
    return kOk;
}
