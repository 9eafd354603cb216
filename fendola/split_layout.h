// What the splitter knows of the resources it cuts out.
#ifndef FENDOLA_SPLIT_LAYOUT_H
#define FENDOLA_SPLIT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "l62c_tag.h"
#include "vest/bytes.h"

constexpr size_t kTagSize = 4;
constexpr unsigned char kGbixTag[4] = {0x47, 0x42, 0x49, 0x58};  // "GBIX"

// L62C: tag and chunk_length; the body is chunk_length bytes.
constexpr size_t kL62cHeaderSize = 8;
constexpr size_t kL62cLengthOffset = 4;
// GBIX: the 16-byte GBIX block, the PVRT tag and pvrt_length.
constexpr size_t kGbixHeaderSize = 24;
constexpr size_t kGbixLengthOffset = 20;

// A body is taken in chunks of this size; a body longer than the input
// leaves in its part the whole chunks that were there.
constexpr size_t kChunkSize = 32768;

// A body length is a signed 32-bit field: 2^31 and more count as negative,
// which copies no body at all.
inline int64_t body_length(const unsigned char* p) { return to_signed32(read_le32(p)); }

inline bool is_known_tag(const unsigned char* p) {
    return memcmp(p, kL62cTag, kTagSize) == 0 || memcmp(p, kGbixTag, kTagSize) == 0;
}

#endif
