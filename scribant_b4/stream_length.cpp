#include "stream_length.h"

namespace b4 {

long stream_length(FILE* f) {
    if (getc(f) == EOF && ferror(f)) return -1;
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    long len = ftell(f);
    if (len < 0 || fseek(f, 0, SEEK_SET) != 0) return -1;
    return len;
}

}  // namespace b4
