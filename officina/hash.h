// Content hashes of the work folder: 128 bits, written as 32 hex digits.
#ifndef OFFICINA_HASH_H
#define OFFICINA_HASH_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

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

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The hash of f from where it stands to its end.  @return false when a
// read fails.
bool hash_rest(FILE* f, std::string* hex);

#endif
