// Shared by both fuzz targets: one conversion over in-memory bytes, through
// anonymous temporary files, and the round-trip property.
#ifndef TEXELIO_FUZZ_CONVERT_BOTH_H
#define TEXELIO_FUZZ_CONVERT_BOTH_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_streams.h"
#include "pvr_convert.h"

namespace texelio_fuzz {

inline int convert_bytes(const std::string& in, TwiddleDirection direction, std::string& out) {
    int side = 0;
    const int result = vt::run_on_bytes(
        in, out, [direction, &side](FILE* src, FILE* dst) { return VEST_convertiPVR(src, dst, direction, &side); });
    // a side is a power of two and the output keeps the input's length
    if (result == kPvrOk && (side <= 0 || (side & (side - 1)) != 0 || out.size() != in.size())) abort();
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
