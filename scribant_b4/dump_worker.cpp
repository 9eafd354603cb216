#include <cstdlib>
#include <new>

#include "block_layout.h"
#include "dumper.h"
#include "platform.h"
#include "stream_length.h"

namespace b4 {

B4Result dump_block(const unsigned char* block, size_t len, TargetList* t, FILE* dst) {
    if (len < kHeaderWordSize) return kB4ReadFailed;
    uint64_t header = read_le32(block);
    // Entries sit at 4, 8, ... while below header - 4; a header word that is
    // not a multiple of 4 thus walks one entry more than numStanze counts.
    uint64_t walked = header > kTableOverhead ? (header - kTableOverhead + kEntrySize - 1) / kEntrySize : 0;
    // Each walked entry also reads the start field of the 4 bytes after it.
    if (walked > 0 && kHeaderWordSize + kEntrySize * walked + kEntrySize > len) return kB4TableOutsideFile;
    uint64_t count = header >= kTableOverhead ? (header - kTableOverhead) / kEntrySize : 0;
    if (count > kMaxCount) return kB4TooManyStanzas;

    targets_clear(t);
    if (text_printf(dst, "<vestriaDump version=\"0.1b4\" numStanze=\"%.4X\">", (unsigned)count) != 0)
        return kB4WriteFailed;
    const unsigned char* area = block + (header <= len ? header : len);
    size_t areaLen = header <= len ? len - (size_t)header : 0;
    for (uint64_t k = 0; k < walked; k++) {
        const unsigned char* entry = block + kHeaderWordSize + kEntrySize * k;
        size_t start = kStanzaAlign * read_le16(entry + kEntryStartOffset);
        size_t end = kStanzaAlign * read_le16(entry + kEntrySize + kEntryStartOffset);
        if (end > areaLen) end = areaLen;
        B4Result r = VEST_dumpaTesto(dst, area, areaLen, start, end, entry, t);
        if (r != kB4Ok) return r;
    }
    return text_puts(dst, "\n</vestriaDump>") == 0 ? kB4Ok : kB4WriteFailed;
}

B4Result VEST_dumpa(FILE* src, FILE* dst) {
    const long long len = stream_length(src);
    // An empty file: the single read delivers nothing.
    if (len <= 0) return kB4ReadFailed;
    unsigned char* block = static_cast<unsigned char*>(malloc((size_t)len));
    if (block == nullptr) return kB4NoMemory;
    if (fread(block, 1, (size_t)len, src) != (size_t)len) {
        free(block);
        return kB4ReadFailed;
    }
    TargetList* t = new (std::nothrow) TargetList;
    if (t == nullptr) {
        free(block);
        return kB4NoMemory;
    }
    B4Result r = dump_block(block, (size_t)len, t, dst);
    delete t;
    free(block);
    return r;
}

}  // namespace b4
