#include <cstdlib>
#include <cstring>

#include "bytes_le.h"
#include "inserter.h"
#include "platform.h"
#include "result.h"
#include "script_layout.h"
#include "str_compare.h"
#include "templates.h"

namespace {

// The new script file is written beside the old one under its name plus
// this suffix, then put in its place.
const char kNewFileSuffix[] = ".scribant-nuovo";

// The spare room that the new block keeps beyond the dump text's size.
constexpr size_t kBlockSpare = 5050;
// Longest script file name for which the new file's name is formed.
constexpr size_t kNewNameSize = 1024;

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

int build_block(const char* text, size_t len, size_t textSize, NewBlock* nb) {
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
    writeLe32(block, (uint32_t)table);
    writeLe32(block + table - kEntrySize, kEndMarker);

    size_t w = 0;
    for (size_t i = 0; i < stanzas; i++) {
        w = (w + kStanzaUnit - 1) / kStanzaUnit * kStanzaUnit;
        if (w / kStanzaUnit > kMaxStartField) return kBeyondFormatLimits;
        unsigned char* entry = block + kFirstEntryOffset + i * kEntrySize;
        writeLe16(entry + kEntryStartOffset, (uint32_t)(w / kStanzaUnit));
        int r = VEST_inserisciStanza(text, len, &cursor, area, cap, &w, entry);
        if (r != kOk) return r;
    }
    int r = VEST_aggiornaPtr(area, w);
    if (r != kOk) return r;
    nb->size = table + w;
    return kOk;
}

bool read_at(FILE* f, long at, unsigned char* out, size_t n) {
    return fseek(f, at, SEEK_SET) == 0 && fread(out, 1, n, f) == n;
}

// The header words after a block of newBlock bytes grew by d (unsigned
// arithmetic wraps, so a negative growth shrinks them).  Only words before
// the block (at offset) are header words: in a file whose block begins
// earlier, those places hold the new block itself, or lie past the end.
void move_words(unsigned char* file, size_t offset, uint32_t newBlock, uint32_t d) {
    for (size_t k = 0; k < kBehindWordCount; k++) {
        size_t at = kBehindWordFirst + k * kBehindWordStep;
        if (at + 4 <= offset && readLe32(file + at) != 0) writeLe32(file + at, readLe32(file + at) + d);
    }
    if (kTrailerWordOffset + 4 <= offset) writeLe32(file + kTrailerWordOffset, readLe32(file + kTrailerWordOffset) + d);
    if (kBlockSizeOffset + 4 <= offset) writeLe32(file + kBlockSizeOffset, newBlock);
}

// The untranslated script file with the new block in place of the old one
// and the header words moved by the block's growth.
int splice(const char* dest, const NewBlock* nb, Heap* out, size_t* outSize) {
    FILE* f = plat_open_input(dest);
    if (f == nullptr) return kFileFailed;
    int r = kFileFailed;
    long fileSize = -1;
    unsigned char w[8];
    if (fseek(f, 0, SEEK_END) == 0) fileSize = ftell(f);
    if (fileSize >= 0 && read_at(f, (long)kBlockSizeOffset, w, 8)) {
        size_t size = readLe32(w), offset = readLe32(w + 4), fsize = (size_t)fileSize;
        size_t newSize = fsize - size + nb->size;
        if (offset <= fsize && size <= fsize - offset) {
            out->p = static_cast<unsigned char*>(malloc(newSize));
            size_t tail = fsize - offset - size;
            if (out->p == nullptr) {
                r = kAllocFailed;
            } else if (read_at(f, 0, out->p, offset) && read_at(f, (long)(offset + size), out->p + offset + nb->size, tail)) {
                memcpy(out->p + offset, nb->buf.p, nb->size);
                move_words(out->p, offset, (uint32_t)nb->size, (uint32_t)nb->size - (uint32_t)size);
                *outSize = newSize;
                r = kOk;
            }
        }
    }
    fclose(f);
    return r;
}

// Writes the new file beside the script file and puts it in its place only
// once it is complete; on any failure the new file goes and the script file
// keeps its old content.  A script file that may not be written (read-only)
// is refused first: putting a new file in its place would get round that.
// A script file named through a link is replaced where the link leads.
int replace_file(const char* dest, const unsigned char* bytes, size_t n) {
    char real[kNewNameSize];
    char name[kNewNameSize];
    if (plat_resolve_link(dest, real, sizeof real) != 0) return kFileFailed;
    if (strlen(real) + sizeof kNewFileSuffix > sizeof name) return kFileFailed;
    FILE* writable = fopen(real, "r+b");  // opens without emptying it
    if (writable == nullptr) return kFileFailed;
    fclose(writable);
    strcpy(name, real);
    strcat(name, kNewFileSuffix);
    FILE* f = fopen(name, "wb");
    if (f == nullptr) return kFileFailed;
    bool ok = plat_fwrite(bytes, 1, n, f) == n;
    ok = plat_fclose(f) == 0 && ok;
    if (ok && plat_replace(name, real) == 0) return kOk;
    plat_unlink(name);
    return kScriptWriteFailed;
}

}  // namespace

int VEST_inserisci(FILE* dumpText, const char* dest) {
    if (fseek(dumpText, 0, SEEK_END) != 0) return kFileFailed;
    long size = ftell(dumpText);
    if (size < 0 || fseek(dumpText, 0, SEEK_SET) != 0) return kFileFailed;
    Heap text;
    text.p = static_cast<unsigned char*>(calloc((size_t)size + 1, 1));
    if (text.p == nullptr) return kAllocFailed;
    long len = text_read(dumpText, reinterpret_cast<char*>(text.p), (size_t)size);
    if (len < 0) return kFileFailed;

    NewBlock nb;
    int r = build_block(reinterpret_cast<const char*>(text.p), (size_t)len, (size_t)size, &nb);
    if (r != kOk) return r;
    Heap out;
    size_t outSize = 0;
    r = splice(dest, &nb, &out, &outSize);
    if (r != kOk) return r;
    return replace_file(dest, out.p, outSize);
}
