#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "block_layout.h"
#include "inserter.h"
#include "platform.h"
#include "stream_length.h"
#include "str_compare.h"
#include "templates.h"

namespace b4 {

namespace {

// A file length (a signed 64-bit position) leaves room for the table and
// the terminator in size_t on every system the suite builds for, so no
// length needs refusing.
static_assert((unsigned long long)LLONG_MAX <= SIZE_MAX - kMaxTableSize - 1, "buffer sizes must not wrap");

size_t align_up(size_t v) { return (v + kStanzaAlign - 1) / kStanzaAlign * kStanzaAlign; }

}  // namespace

B4Result encode_block(const char* text, size_t textLen, unsigned char* block, size_t cap, PendingTable* p,
                      size_t* blockLen, const Report* report) {
    unsigned char count[2];
    int m = VEST_strCompare(kRootTemplate, text, textLen, count);
    if (m < 0) return kB4NotB4Dump;
    size_t n = (size_t)count[0] * 256 + count[1];
    size_t tableSize = kTableOverhead + kEntrySize * n;
    if (tableSize > cap) return kB4BlockOutgrown;
    write_le32(block, (uint32_t)tableSize);
    write_le32(block + tableSize - kEndMarkerSize, kEndMarker);
    unsigned char* area = block + tableSize;
    size_t areaCap = cap - tableSize;
    size_t cursor = (size_t)m;
    size_t wp = 0;
    pending_init(p);
    for (size_t k = 0; k < n; k++) {
        // The fill comes before each stanza, so the block ends right after
        // the last stanza's last byte.
        wp = align_up(wp);
        if (wp > areaCap) return kB4BlockOutgrown;
        if (wp / kStanzaAlign > kMaxStartField) return kB4StanzaTooFar;
        unsigned char* entry = block + kHeaderWordSize + kEntrySize * k;
        write_le16(entry + kEntryStartOffset, (uint32_t)(wp / kStanzaAlign));
        B4Result r = VEST_inserisciStanza(text, textLen, &cursor, area, areaCap, &wp, entry, p, report);
        if (r != kB4Ok) return r;
    }
    *blockLen = tableSize + wp;
    return kB4Ok;
}

B4Result VEST_inserisci(FILE* src, FILE* dst, const Report* report) {
    const long long len = stream_length(src);
    if (len < 0) return kB4ReadFailed;
    // Every stanza element of a dump text is longer than the bytes it
    // encodes plus its fill and its table entry, so the text's length bounds
    // the text area; the table is reserved apart for any numStanze.
    size_t cap = kMaxTableSize + (size_t)len;
    char* text = static_cast<char*>(malloc((size_t)len + 1));
    unsigned char* block = static_cast<unsigned char*>(calloc(cap, 1));
    PendingTable* p = new (std::nothrow) PendingTable;
    B4Result r = kB4NoMemory;
    if (text != nullptr && block != nullptr && p != nullptr) {
        long got = text_read(src, text, (size_t)len);
        size_t blockLen = 0;
        if (got < 0)
            r = kB4ReadFailed;
        else
            r = encode_block(text, (size_t)got, block, cap, p, &blockLen, report);
        if (r == kB4Ok && plat_fwrite(block, 1, blockLen, dst) != blockLen) r = kB4WriteFailed;
    }
    delete p;
    free(block);
    free(text);
    return r;
}

}  // namespace b4
