// The parts of an L62C file around its groups, as the compressor writes
// them: the header, the padding of the last group, the filler.
#ifndef PRESSIVO_L62C_FRAME_H
#define PRESSIVO_L62C_FRAME_H

#include <cstddef>
#include <cstdint>

#include "l62c_layout.h"
#include "vest/bytes.h"

// File length when every group is full of literals, filler included.
constexpr uint64_t worst_file_length(uint64_t n) {
    return kHeaderSize + kGroupSize * ((n + kItemsPerGroup - 1) / kItemsPerGroup) + (kFileAlign - 1);
}

// The header of an n-byte source, chunk_length still 0.
inline void put_header(unsigned char* h, uint32_t n) {
    for (size_t i = 0; i < kTagOffset + sizeof kL62cTag; i++) h[kTagOffset + i] = kL62cTag[i];
    write_le32(h + kChunkLengthOffset, 0);  // filled in at the end
    write_le32(h + kCheckLengthOffset, n + kCheckLengthBias);
    write_be32(h + kExpandedLengthOffset, n);
}

// The FF bytes that bring a file of length t up to a multiple of 4.
constexpr size_t filler_length(uint64_t t) { return (size_t)((kFileAlign - t % kFileAlign) % kFileAlign); }

#endif
