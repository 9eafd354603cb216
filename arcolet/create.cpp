#include "create.h"

#include <cstring>

#include "afs_layout.h"
#include "afs_table.h"
#include "platform.h"
#include "result.h"

namespace {

bool write_all(FILE* f, const unsigned char* p, size_t n) { return plat_fwrite(p, 1, n, f) == n; }

// Streams input into the archive; *size receives the bytes copied.
// @return kCreateOk, kCreateArchiveWriteError, or kCreateInputError.
int copy_input(FILE* archive, FILE* input, uint64_t* size) {
    unsigned char buf[kCopyBufferSize];
    uint64_t total = 0;
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, input)) > 0) {
        if (!write_all(archive, buf, got)) return kCreateArchiveWriteError;
        total += got;
        // A size that no longer fits the entry would store a wrong table.
        if (total > kMaxField) return kCreateArchiveWriteError;
    }
    if (ferror(input)) return kCreateInputError;
    *size = total;
    return kCreateOk;
}

}  // namespace

int VEST_creaAFS(FILE* archive, const char* const* names, uint32_t n, uint32_t* failed_input) {
    if (n > kMaxEntries) return kCreateArchiveWriteError;

    unsigned char block[kHeaderBlockSize];
    memset(block, 0, sizeof block);
    afs_write_head(block, n);
    if (fseek(archive, 0, SEEK_SET) != 0 || !write_all(archive, block, sizeof block)) return kCreateArchiveWriteError;
    // From here on the block is the source of the zero fill.
    memset(block, 0, sizeof block);

    for (uint32_t i = 0; i < n; i++) {
        long start = ftell(archive);
        if (start < 0 || (uint64_t)start > kMaxField) return kCreateArchiveWriteError;
        FILE* input = plat_open_input(names[i]);
        if (input == nullptr) {
            *failed_input = i;
            return kCreateInputError;
        }
        uint64_t size = 0;
        int r = copy_input(archive, input, &size);
        fclose(input);
        if (r == kCreateInputError) *failed_input = i;
        if (r != kCreateOk) return r;

        size_t tail = (size_t)(size % kBlockSize);
        if (tail != 0 && !write_all(archive, block, kBlockSize - tail)) return kCreateArchiveWriteError;

        long end = ftell(archive);
        if (end < 0) return kCreateArchiveWriteError;
        unsigned char entry[kEntrySize];
        afs_write_entry(entry, AfsEntry{(uint32_t)start, (uint32_t)size});
        if (fseek(archive, (long)afs_entry_place(i), SEEK_SET) != 0 ||
            !write_all(archive, entry, sizeof entry) || fseek(archive, end, SEEK_SET) != 0)
            return kCreateArchiveWriteError;
    }
    return kCreateOk;
}
