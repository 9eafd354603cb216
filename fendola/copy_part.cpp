#include "copy_part.h"

#include "platform.h"
#include "result.h"
#include "split_layout.h"

namespace {

// The stream position as a 64-bit number, or -1.
int64_t position(FILE* f) {
    long p = ftell(f);
    return p < 0 ? -1 : (int64_t)p;
}

int seekTo(FILE* f, int64_t pos) { return fseek(f, (long)pos, SEEK_SET); }

}  // namespace

int VEST_copiaParte(FILE* in, FILE* part, int64_t length, int search) {
    unsigned char buf[kChunkSize + kLookAhead];
    while (length > 0) {
        const size_t chunk = length > (int64_t)kChunkSize - 1 ? kChunkSize : (size_t)length;
        const int64_t start = position(in);
        if (start < 0) return kSplitReadError;
        const size_t got = fread(buf, 1, chunk + kLookAhead, in);
        if (got < chunk) return kSplitReadError;
        if (search) {
            for (size_t i = 0; i < chunk && i + kTagSize <= got; i++) {
                if (!isKnownTag(buf + i)) continue;
                if (i > 0 && plat_fwrite(buf, 1, i, part) != i) return kSplitWriteError;
                return seekTo(in, start + (int64_t)i) == 0 ? kSplitOk : kSplitReadError;
            }
        }
        if (plat_fwrite(buf, 1, chunk, part) != chunk) return kSplitWriteError;
        // Give back the look-ahead bytes.
        if (seekTo(in, start + (int64_t)chunk) != 0) return kSplitReadError;
        length -= (int64_t)chunk;
    }
    return kSplitOk;
}
