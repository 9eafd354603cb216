#include "copy_part.h"

#include "platform.h"
#include "result.h"

int VEST_copiaParte(ByteSource* in, uint64_t from, uint64_t n, FILE* part) {
    while (n > 0) {
        const size_t want = n < kWindowSize ? (size_t)n : kWindowSize;
        size_t got = 0;
        const unsigned char* p = in->view_some(from, want, &got);
        if (got > 0 && plat_fwrite(p, 1, got, part) != got) return kSplitWriteError;
        if (got == 0) return kSplitReadError;
        from += got;
        n -= got;
    }
    return kSplitOk;
}
