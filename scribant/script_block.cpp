#include "script_block.h"

#include <cstdlib>

#include "bytes_le.h"
#include "result.h"
#include "script_layout.h"

namespace {

bool read_word_at(FILE* f, long at, uint32_t* v) {
    unsigned char b[4];
    if (fseek(f, at, SEEK_SET) != 0 || fread(b, 1, 4, f) != 4) return false;
    *v = readLe32(b);
    return true;
}

}  // namespace

int block_read(FILE* f, ScriptBlock* out) {
    *out = ScriptBlock{nullptr, 0, 0, 0, 0};
    if (fseek(f, 0, SEEK_END) != 0) return kFileFailed;
    long fileSize = ftell(f);
    if (fileSize < 0) return kFileFailed;
    uint32_t size = 0, offset = 0;
    if (!read_word_at(f, (long)kBlockSizeOffset, &size)) return kFileFailed;
    if (!read_word_at(f, (long)kBlockOffsetOffset, &offset)) return kFileFailed;
    if ((unsigned long)offset > (unsigned long)fileSize || size > (unsigned long)fileSize - offset) return kFileFailed;
    if (size < 4 || fseek(f, (long)offset, SEEK_SET) != 0) return kFileFailed;

    unsigned char* data = static_cast<unsigned char*>(malloc(size));
    if (data == nullptr) return kAllocFailed;
    if (fread(data, 1, size, f) != size) {
        free(data);
        return kFileFailed;
    }
    uint32_t header = readLe32(data);
    if (header < kMinHeaderWord || header % kEntrySize != 0 || header > size) {
        free(data);
        return kFileFailed;
    }
    *out = ScriptBlock{data, size, header, size - header, (header - kMinHeaderWord) / kEntrySize};
    return kOk;
}

void block_free(ScriptBlock* b) {
    free(b->data);
    b->data = nullptr;
}

const unsigned char* block_entry(const ScriptBlock* b, size_t k) {
    return b->data + kFirstEntryOffset + k * kEntrySize;
}

void block_extent(const ScriptBlock* b, size_t k, size_t* start, size_t* end) {
    // The 4 bytes after the last entry are the end marker, whose start
    // field FFFF runs the last stanza to the end of the block.
    size_t s = kStanzaUnit * readLe16(block_entry(b, k) + kEntryStartOffset);
    size_t e = kStanzaUnit * readLe16(block_entry(b, k + 1) + kEntryStartOffset);
    if (e > b->textLen) e = b->textLen;
    if (s > e) s = e;
    *start = s;
    *end = e;
}
