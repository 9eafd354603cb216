#include "create.h"

#include <cstring>

#include "afs_layout.h"
#include "platform.h"
#include "result.h"

namespace {

bool writeAll(FILE* f, const unsigned char* p, size_t n) { return plat_fwrite(p, 1, n, f) == n; }

// Streams input into the archive; *size receives the bytes copied.
// @return kAfsOk, kAfsArchiveWriteError, or kAfsInputErrorBase for the input.
int copyInput(FILE* archive, FILE* input, uint64_t* size) {
    unsigned char buf[kCopyBufferSize];
    uint64_t total = 0;
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, input)) > 0) {
        if (!writeAll(archive, buf, got)) return kAfsArchiveWriteError;
        total += got;
        // A size that no longer fits the entry would store a wrong table.
        if (total > kMaxField) return kAfsArchiveWriteError;
    }
    if (ferror(input)) return kAfsInputErrorBase;
    *size = total;
    return kAfsOk;
}

}  // namespace

int VEST_creaAFS(FILE* archive, const char* const* names, uint32_t n) {
    if (n > kMaxEntries) return kAfsArchiveWriteError;

    unsigned char block[kHeaderBlockSize];
    memset(block, 0, sizeof block);
    memcpy(block, kAfsMagic, kMagicSize);
    writeLe32(block + kCountOffset, n);
    if (fseek(archive, 0, SEEK_SET) != 0 || !writeAll(archive, block, sizeof block)) return kAfsArchiveWriteError;
    // From here on the block is the source of the zero fill.
    memset(block, 0, sizeof block);

    for (uint32_t i = 0; i < n; i++) {
        long start = ftell(archive);
        if (start < 0 || (uint64_t)start > kMaxField) return kAfsArchiveWriteError;
        FILE* input = plat_open_input(names[i]);
        if (input == nullptr) return kAfsInputErrorBase + (int)i;
        uint64_t size = 0;
        int r = copyInput(archive, input, &size);
        fclose(input);
        if (r == kAfsInputErrorBase) return kAfsInputErrorBase + (int)i;
        if (r != kAfsOk) return r;

        size_t tail = (size_t)(size % kBlockSize);
        if (tail != 0 && !writeAll(archive, block, kBlockSize - tail)) return kAfsArchiveWriteError;

        long end = ftell(archive);
        if (end < 0) return kAfsArchiveWriteError;
        unsigned char entry[kEntrySize];
        writeLe32(entry, (uint32_t)start);
        writeLe32(entry + kFieldSize, (uint32_t)size);
        if (fseek(archive, (long)(kTableOffset + (uint64_t)kEntrySize * i), SEEK_SET) != 0 ||
            !writeAll(archive, entry, sizeof entry) || fseek(archive, end, SEEK_SET) != 0)
            return kAfsArchiveWriteError;
    }
    return kAfsOk;
}
