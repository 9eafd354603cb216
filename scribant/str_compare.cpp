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

void tbl_index(const char* const table[256], TblIndex* out) {
    out->table = table;
    out->empty = 256;
    unsigned short count[256] = {};
    for (int b = 255; b >= 0; b--)
        if (table[b][0] == '\0') out->empty = b;
        else count[(unsigned char)table[b][0]]++;
    out->start[0] = 0;
    for (int c = 0; c < 256; c++) out->start[c + 1] = (unsigned short)(out->start[c] + count[c]);
    unsigned short next[256];
    for (int c = 0; c < 256; c++) next[c] = out->start[c];
    for (int b = 0; b < 256; b++)
        if (table[b][0] != '\0') out->order[next[(unsigned char)table[b][0]]++] = (unsigned char)b;
}

int tbl_find(const TblIndex& index, const char* text, size_t avail, size_t* len) {
    if (avail > 0) {
        const unsigned char c = (unsigned char)text[0];
        for (unsigned k = index.start[c]; k < index.start[c + 1]; k++) {
            const int b = index.order[k];
            if (b > index.empty) break;
            const char* t = index.table[b];
            const size_t n = strlen(t);
            if (n <= avail && memcmp(t, text, n) == 0) {
                *len = n;
                return b;
            }
        }
    }
    if (index.empty == 256) return -1;
    *len = 0;
    return index.empty;
}
