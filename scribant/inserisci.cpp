#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "inserter.h"
#include "result.h"
#include "script_block.h"
#include "script_layout.h"
#include "str_compare.h"
#include "templates.h"
#include "text_decode.h"
#include "vest/bytes.h"

namespace {

// The spare room that the new block keeps beyond the dump text's size.
constexpr size_t kBlockSpare = 5050;

// A buffer from malloc, released on every way out.
struct Heap {
    unsigned char* p = nullptr;
    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    ~Heap() { free(p); }
};

// The new script block built from the dump text.
struct NewBlock {
    Heap buf;
    size_t size = 0;
};

int build_block(const char* text, size_t len, size_t textSize, PointerBook* book, const Report* report,
                NewBlock* nb) {
    unsigned char n[2];
    int m = VEST_strCompare(kRootTemplate, text, len, n);
    if (m < 0) return kNotThisVersion;
    size_t cursor = (size_t)m;
    size_t stanzas = ((size_t)n[0] << 8) | n[1];
    // Sized from numStanze itself (at most 4 x FFFF + 8 bytes), so a count
    // above the stanzas present ends at the first missing stanza tag.
    size_t table = kEntrySize * stanzas + kMinHeaderWord;

    // Each character of a stanza's content gives at most one byte and the
    // padding never outgrows its tags, so the text area fits in the dump
    // text's size; the spare room is kept all the same.
    size_t cap = textSize + kBlockSpare;
    nb->buf.p = static_cast<unsigned char*>(calloc(table + cap, 1));
    if (nb->buf.p == nullptr) return kAllocFailed;
    unsigned char* block = nb->buf.p;
    unsigned char* area = block + table;
    write_le32(block, (uint32_t)table);
    write_le32(block + table - kEntrySize, kEndMarker);

    size_t w = 0;
    for (size_t i = 0; i < stanzas; i++) {
        w = (w + kStanzaUnit - 1) / kStanzaUnit * kStanzaUnit;
        if (w / kStanzaUnit > kMaxStartField) return kBeyondFormatLimits;
        unsigned char* entry = block + kFirstEntryOffset + i * kEntrySize;
        write_le16(entry + kEntryStartOffset, (uint32_t)(w / kStanzaUnit));
        int r = VEST_inserisciStanza(text, len, &cursor, area, cap, &w, entry, book, report);
        if (r != kOk) return r;
    }
    int r = VEST_aggiornaPtr(area, w, book, report);
    if (r != kOk) return r;
    nb->size = table + w;
    return kOk;
}

// The header words after a block of newBlock bytes grew by d (unsigned
// arithmetic wraps, so a negative growth shrinks them).  Only words before
// the block (at offset) are header words: in a file whose block begins
// earlier, those places hold the new block itself, or lie past the end.
void move_words(unsigned char* file, size_t offset, uint32_t newBlock, uint32_t d) {
    for (size_t k = 0; k < kBehindWordCount; k++) {
        size_t at = kBehindWordFirst + k * kBehindWordStep;
        if (at + 4 <= offset && read_le32(file + at) != 0) write_le32(file + at, read_le32(file + at) + d);
    }
    if (kTrailerWordOffset + 4 <= offset)
        write_le32(file + kTrailerWordOffset, read_le32(file + kTrailerWordOffset) + d);
    if (kBlockSizeOffset + 4 <= offset) write_le32(file + kBlockSizeOffset, newBlock);
}

// The untranslated script file with the new block in place of the old one
// and the header words moved by the block's growth.
int splice(const unsigned char* script, size_t sn, const NewBlock* nb, std::vector<unsigned char>* out) {
    BlockSpan s;
    int r = block_locate(script, sn, &s);
    if (r != kOk) return r;
    try {
        out->assign(sn - s.size + nb->size, 0);
    } catch (const std::bad_alloc&) {
        return kAllocFailed;
    }
    unsigned char* f = out->data();
    memcpy(f, script, s.offset);
    memcpy(f + s.offset, nb->buf.p, nb->size);
    memcpy(f + s.offset + nb->size, script + s.offset + s.size, sn - s.offset - s.size);
    move_words(f, s.offset, (uint32_t)nb->size, (uint32_t)nb->size - (uint32_t)s.size);
    return kOk;
}

}  // namespace

PointerBook* pointer_book_new() { return new (std::nothrow) PointerBook(); }

int VEST_inserisci(const unsigned char* dump, size_t dn, const unsigned char* script, size_t sn,
                   std::vector<unsigned char>* out, const Report* report) {
    Heap text;
    text.p = static_cast<unsigned char*>(calloc(dn + 1, 1));
    if (text.p == nullptr) return kAllocFailed;
    size_t len = text_decode(dump, dn, reinterpret_cast<char*>(text.p));
    std::unique_ptr<PointerBook> book(pointer_book_new());
    if (!book) return kAllocFailed;

    NewBlock nb;
    int r = build_block(reinterpret_cast<const char*>(text.p), len, dn, book.get(), report, &nb);
    if (r != kOk) return r;
    return splice(script, sn, &nb, out);
}
