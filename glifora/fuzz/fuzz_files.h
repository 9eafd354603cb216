// Shared by the fuzz targets: a worker run over in-memory bytes through
// anonymous temporary files, and a font-sized input made from fuzz bytes.
#ifndef GLIFORA_FUZZ_FILES_H
#define GLIFORA_FUZZ_FILES_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font_convert.h"

namespace glifora_fuzz {

inline int convert_bytes(const std::string& in, bool to_raw, std::string& out) {
    FILE* src = tmpfile();
    FILE* dst = tmpfile();
    if (src == nullptr || dst == nullptr) abort();
    if (!in.empty() && fwrite(in.data(), 1, in.size(), src) != in.size()) abort();
    rewind(src);
    int result = to_raw ? VEST_convertiInRaw(src, dst) : VEST_convertiInTilemap(src, dst);
    out.clear();
    if (result == kFontOk) {
        rewind(dst);
        char buf[8192];
        for (size_t n; (n = fread(buf, 1, sizeof buf, dst)) > 0;) out.append(buf, n);
    }
    fclose(src);
    fclose(dst);
    return result;
}

// The fuzz bytes repeated to fill exactly `length` bytes (zeros when empty).
inline std::string filled(const uint8_t* data, size_t size, size_t length) {
    std::string s(length, '\0');
    for (size_t i = 0; size > 0 && i < length; i++) s[i] = (char)data[i % size];
    return s;
}

}  // namespace glifora_fuzz

#endif
