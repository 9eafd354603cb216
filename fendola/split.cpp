#include "split.h"

#include <cstdint>
#include <cstring>

#include "copy_part.h"
#include "platform.h"
#include "result.h"
#include "split_layout.h"

namespace {

// Room for "part." and any part number.
constexpr size_t kNameSize = 32;

// Measures the input and goes back to its start.
int64_t inputLength(FILE* in) {
    if (fseek(in, 0, SEEK_END) != 0) return -1;
    long end = ftell(in);
    if (end < 0 || fseek(in, 0, SEEK_SET) != 0) return -1;
    return end;
}

// Writes the part that begins with tag (already read): its header bytes,
// then its body.
int writePart(FILE* in, FILE* part, const unsigned char* tag, int64_t total, const char* name, ReportFn report,
              int search) {
    unsigned char header[kGbixHeaderSize];
    memcpy(header, tag, kTagSize);
    size_t header_size = kTagSize;
    int64_t length = 0;
    int search_body = 0;
    if (isKnownTag(tag)) {
        const bool l62c = memcmp(tag, kL62cTag, kTagSize) == 0;
        header_size = l62c ? kL62cHeaderSize : kGbixHeaderSize;
        const size_t rest = header_size - kTagSize;
        if (fread(header + kTagSize, 1, rest, in) != rest) return kSplitReadError;
        length = bodyLength(header + (l62c ? kL62cLengthOffset : kGbixLengthOffset));
    } else {
        if (report) report("%s TIPO SCONOSCIUTO\n", name);
        long p = ftell(in);
        if (p < 0) return kSplitReadError;
        length = total - (int64_t)p;
        search_body = search;
    }
    if (plat_fwrite(header, 1, header_size, part) != header_size) return kSplitWriteError;
    return VEST_copiaParte(in, part, length, search_body);
}

}  // namespace

int VEST_splitta(FILE* in, ReportFn report, int search) {
    const int64_t total = inputLength(in);
    if (total < 0) {
        if (report) report("Errore di lettura nell'archivio");
        return kSplitReadError;
    }
    for (unsigned long k = 1;; k++) {
        unsigned char tag[kTagSize];
        if (fread(tag, 1, kTagSize, in) != kTagSize) {
            // The end of the input; a failing read is no end.
            if (!ferror(in)) return kSplitOk;
            if (report) report("Errore di lettura nell'archivio");
            return kSplitReadError;
        }
        char name[kNameSize];
        snprintf(name, sizeof name, "part.%.3lu", k);
        FILE* part = fopen(name, "wb");
        if (part == nullptr) {
            if (report) report("Impossibile creare il file %s", name);
            return kSplitCreateError;
        }
        int r = writePart(in, part, tag, total, name, report, search);
        if (plat_fclose(part) != 0 && r == kSplitOk) r = kSplitWriteError;
        if (r == kSplitOk) continue;
        // A failed part write has no message of its own.
        if (report) {
            if (r == kSplitReadError)
                report("Errore di lettura nell'archivio");
            else
                report("Impossibile leggere il file %s dall'archivio", name);
        }
        return r;
    }
}
