#include "platform.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {
const int kEndOfText = 0x1A;
}

int text_write(FILE* f, const char* s, size_t n) {
    static const char kCrLf[2] = {'\r', '\n'};
    size_t start = 0;
    for (size_t i = 0; i < n; i++) {
        if (s[i] != '\n') continue;
        if (i > start && plat_fwrite(s + start, 1, i - start, f) != i - start) return -1;
        if (plat_fwrite(kCrLf, 1, 2, f) != 2) return -1;
        start = i + 1;
    }
    if (n > start && plat_fwrite(s + start, 1, n - start, f) != n - start) return -1;
    return 0;
}

int text_puts(FILE* f, const char* s) { return text_write(f, s, strlen(s)); }

int text_printf(FILE* f, const char* fmt, ...) {
    char local[512];
    va_list ap;
    va_start(ap, fmt);
    int len = vsnprintf(local, sizeof local, fmt, ap);
    va_end(ap);
    if (len < 0) return -1;
    if ((size_t)len < sizeof local) return text_write(f, local, (size_t)len);
    char* big = static_cast<char*>(malloc((size_t)len + 1));
    if (big == nullptr) return -1;
    va_start(ap, fmt);
    vsnprintf(big, (size_t)len + 1, fmt, ap);
    va_end(ap);
    int r = text_write(f, big, (size_t)len);
    free(big);
    return r;
}

long text_read(FILE* f, char* buf, size_t cap) {
    size_t n = 0;
    int c;
    while (n < cap && (c = getc(f)) != EOF) {
        if (c == kEndOfText) break;
        if (c == '\r') {
            int next = getc(f);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, f);
            }
        }
        buf[n++] = (char)c;
    }
    if (ferror(f)) return -1;
    return (long)n;
}
