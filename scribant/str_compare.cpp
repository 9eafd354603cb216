#include "str_compare.h"

#include <cstring>

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

int VEST_strCompare(const char* tmpl, const char* text, size_t avail, unsigned char* out) {
    size_t t = 0;
    for (; *tmpl != '\0'; tmpl++) {
        if (*tmpl == kPlaceholder) {
            if (avail - t < 2) return -1;
            int hi = hex_digit(text[t]), lo = hex_digit(text[t + 1]);
            if (hi < 0 || lo < 0) return -1;
            *out++ = (unsigned char)(hi * 16 + lo);
            t += 2;
        } else {
            if (t >= avail || text[t] != *tmpl) return -1;
            t++;
        }
    }
    return (int)t;
}

int tbl_lookup(const char* const table[256], const char* text, size_t avail, size_t* len) {
    for (int b = 0; b < 256; b++) {
        size_t n = strlen(table[b]);
        if (n <= avail && memcmp(table[b], text, n) == 0) {
            *len = n;
            return b;
        }
    }
    return -1;
}
