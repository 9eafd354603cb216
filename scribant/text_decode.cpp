#include "text_decode.h"

namespace {
constexpr unsigned char kEndOfText = 0x1A;
}

size_t text_decode(const unsigned char* in, size_t n, char* out) {
    size_t w = 0;
    for (size_t i = 0; i < n && in[i] != kEndOfText; i++) {
        if (in[i] == '\r' && i + 1 < n && in[i + 1] == '\n') continue;
        out[w++] = (char)in[i];
    }
    return w;
}
