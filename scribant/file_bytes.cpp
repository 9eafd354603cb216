#include "file_bytes.h"

#include <new>

#include "result.h"

int read_stream(FILE* f, std::vector<unsigned char>* out) {
    if (fseek(f, 0, SEEK_END) != 0) return kFileFailed;
    long size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) return kFileFailed;
    try {
        out->assign((size_t)size, 0);
    } catch (const std::bad_alloc&) {
        return kAllocFailed;
    }
    if (size > 0 && fread(out->data(), 1, (size_t)size, f) != (size_t)size) return kFileFailed;
    return kOk;
}
