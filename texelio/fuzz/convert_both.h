// Shared by both fuzz targets: one conversion over in-memory bytes, through
// anonymous temporary files, and the round-trip property.
#ifndef TEXELIO_FUZZ_CONVERT_BOTH_H
#define TEXELIO_FUZZ_CONVERT_BOTH_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pvr_convert.h"

namespace texelio_fuzz {

inline int convert_bytes(const std::string& in, TwiddleDirection direction, std::string& out) {
    FILE* src = tmpfile();
    FILE* dst = tmpfile();
    if (src == nullptr || dst == nullptr) abort();
    if (!in.empty() && fwrite(in.data(), 1, in.size(), src) != in.size()) abort();
    rewind(src);
    int side = 0;
    int result = VEST_convertiPVR(src, dst, direction, &side);
    out.clear();
    if (result == kPvrOk) {
        rewind(dst);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, dst)) > 0;) out.append(buf, n);
        // a side is a power of two and the output keeps the input's length
        if (side <= 0 || (side & (side - 1)) != 0 || out.size() != in.size()) abort();
    }
    fclose(src);
    fclose(dst);
    return result;
}

// Converts data one way; whatever is accepted must come back unchanged the
// other way.
inline void round_trip(const uint8_t* data, size_t size, TwiddleDirection direction) {
    std::string in(reinterpret_cast<const char*>(data), size), mid, back;
    if (convert_bytes(in, direction, mid) != kPvrOk) return;
    TwiddleDirection back_again = direction == kTwiddledToRaw ? kRawToTwiddled : kTwiddledToRaw;
    if (convert_bytes(mid, back_again, back) != kPvrOk || back != in) abort();
}

}  // namespace texelio_fuzz

#endif
