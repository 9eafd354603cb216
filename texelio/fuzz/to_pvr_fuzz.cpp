// Row-order texture to stored (twiddled) order and back.
#include "convert_both.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    texelio_fuzz::round_trip(data, size, kRawToTwiddled);
    return 0;
}
