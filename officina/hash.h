// Content hashes of the work folder: 128 bits, written as 32 hex digits.
#ifndef OFFICINA_HASH_H
#define OFFICINA_HASH_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "key_list.h"

// The hex digits of every hash below.
const size_t kHashDigits = 32;

std::string hash_bytes(const void* data, size_t n);

// A hash taken piece by piece, for files streamed through a buffer.
class StreamHash {
public:
    StreamHash();
    ~StreamHash();
    StreamHash(const StreamHash&) = delete;
    StreamHash& operator=(const StreamHash&) = delete;
    void add(const void* data, size_t n);
    std::string hex() const;
    void reset();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The hashes of every block of a stream: a file a later run writes over
// in a few places is hashed again only in the blocks it touched.
class BlockHash {
public:
    static const uint64_t kBlock = 1 << 20;
    void add(const void* data, size_t n);
    // The blocks' hashes, the last one's as far as it goes.
    KeyList finish();

private:
    StreamHash h_;
    uint64_t in_block_ = 0;
    KeyList done_{0, kHashDigits};
};

// The hashes of f's blocks first .. first + count - 1, into those of *out.
// @return false when a read fails or the file is shorter.
bool hash_blocks(FILE* f, uint64_t first, size_t count, KeyList* out);

// The hash of f from where it stands to its end.  @return false when a
// read fails.
bool hash_rest(FILE* f, std::string* hex);

#endif
