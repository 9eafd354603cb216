// Byte layout of an AFS archive.
#ifndef ARCOLET_AFS_LAYOUT_H
#define ARCOLET_AFS_LAYOUT_H

#include <cstddef>
#include <cstdint>

// The four magic bytes: "AFS" and a NUL, all four compared.
constexpr unsigned char kAfsMagic[4] = {0x41, 0x46, 0x53, 0x00};
constexpr size_t kMagicSize = 4;
constexpr uint64_t kCountOffset = 4;
constexpr uint64_t kTableOffset = 8;  // entry i: offset at 8 + 8i, size at 12 + 8i
constexpr size_t kEntrySize = 8;
constexpr size_t kFieldSize = 4;

// Created archives: one header block, every member on a block boundary.
constexpr size_t kHeaderBlockSize = 2048;
constexpr size_t kBlockSize = 2048;
// (2048 - 8) / 8: the 256th entry would already fall on the first member.
constexpr uint32_t kMaxEntries = (kHeaderBlockSize - kTableOffset) / kEntrySize;

// Inputs are copied through one buffer of this size; a member is read in
// chunks of it too, as far as a short read is concerned.
constexpr size_t kCopyBufferSize = 32768;
// Members are copied through one buffer of this many chunks.
constexpr size_t kMemberBlockSize = 32 * kCopyBufferSize;

// Offsets and sizes are 32-bit fields: a created archive cannot grow past this.
constexpr uint64_t kMaxField = 0xFFFFFFFFu;

#endif
