#include "script_block.h"

#include "result.h"
#include "script_layout.h"
#include "vest/bytes.h"

int block_locate(const unsigned char* file, size_t n, BlockSpan* out) {
    if (n < kBlockOffsetOffset + 4) return kFileFailed;
    size_t size = read_le32(file + kBlockSizeOffset);
    size_t offset = read_le32(file + kBlockOffsetOffset);
    if (offset > n || size > n - offset) return kFileFailed;
    *out = BlockSpan{offset, size};
    return kOk;
}

int block_view(const unsigned char* file, size_t n, ScriptBlock* out) {
    BlockSpan s;
    int r = block_locate(file, n, &s);
    if (r != kOk) return r;
    if (s.size < 4) return kFileFailed;
    const unsigned char* data = file + s.offset;
    size_t header = read_le32(data);
    if (header < kMinHeaderWord || header % kEntrySize != 0 || header > s.size) return kFileFailed;
    *out = ScriptBlock{data, s.size, header, s.size - header, (header - kMinHeaderWord) / kEntrySize};
    return kOk;
}

const unsigned char* block_entry(const ScriptBlock* b, size_t k) {
    return b->data + kFirstEntryOffset + k * kEntrySize;
}

void block_extent(const ScriptBlock* b, size_t k, size_t* start, size_t* end) {
    // The 4 bytes after the last entry are the end marker, whose start
    // field FFFF runs the last stanza to the end of the block.
    size_t s = kStanzaUnit * read_le16(block_entry(b, k) + kEntryStartOffset);
    size_t e = kStanzaUnit * read_le16(block_entry(b, k + 1) + kEntryStartOffset);
    if (e > b->textLen) e = b->textLen;
    if (s > e) s = e;
    *start = s;
    *end = e;
}
