// Byte layout of an L62C file: a 16-byte header, 9-byte groups, FF filler.
#ifndef PRESSIVO_L62C_LAYOUT_H
#define PRESSIVO_L62C_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "l62c_tag.h"

constexpr size_t kHeaderSize = 16;
constexpr size_t kTagOffset = 0;
constexpr size_t kChunkLengthOffset = 4;     // little-endian: file length - 8
constexpr size_t kCheckLengthOffset = 8;     // little-endian: expanded length + 16
constexpr size_t kExpandedLengthOffset = 12;  // big-endian

// chunk_length counts the bytes behind its own field: the whole file minus 8.
constexpr uint32_t kChunkLengthBias = 8;
// check_length is the expanded length plus the header size.
constexpr uint32_t kCheckLengthBias = 16;

// A group is one flag byte and eight items; bit k-1 of the flag tells
// whether item k is a literal (0) or a match byte (1).
constexpr size_t kItemsPerGroup = 8;
constexpr size_t kGroupSize = 1 + kItemsPerGroup;

// A match byte b copies (b & 3) + 2 bytes from (b >> 2) + 1 bytes back.
constexpr unsigned kMinMatch = 2;
constexpr unsigned kMaxMatch = 5;
constexpr unsigned kWindow = 64;
constexpr unsigned match_length(unsigned char b) { return (b & 3u) + kMinMatch; }
constexpr unsigned match_distance(unsigned char b) { return (b >> 2) + 1u; }
constexpr unsigned char match_byte(unsigned distance, unsigned length) {
    return (unsigned char)(((distance - 1) << 2) | (length - kMinMatch));
}

// The file length is brought up to a multiple of this with FF bytes.
constexpr uint32_t kFileAlign = 4;
constexpr unsigned char kFiller = 0xFF;

#endif
