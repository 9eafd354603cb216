#include "stream_length.h"

#include "platform.h"

namespace b4 {

long long stream_length(FILE* f) {
    if (getc(f) == EOF && ferror(f)) return -1;
    const long long len = plat_seek_end(f);
    if (len < 0 || fseek(f, 0, SEEK_SET) != 0) return -1;
    return len;
}

}  // namespace b4
