// Runs the workers on byte strings through temporary files.
#ifndef PRESSIVO_TEST_UTIL_H
#define PRESSIVO_TEST_UTIL_H

#include <cstdint>
#include <string>

#include "expand.h"

namespace pt {

struct Run {
    int result = 99;
    std::string out;      // what the worker wrote to the destination
    std::string console;  // what it printed
    ExpandReport report;  // filled by expand() only
};

Run compress(const std::string& source);
Run expand(const std::string& l62c);

// A 16-byte header; expanded_length is stored big-endian.
std::string header(uint32_t chunk_length, uint32_t check_length, uint32_t expanded_length);
// A header that fits `body` (chunk_length = 8 + body size) followed by body.
std::string l62c_file(uint32_t expanded_length, const std::string& body);

// Test data of a few kinds, the same for a given seed.
std::string random_bytes(size_t n, unsigned seed);
std::string text_like(size_t n, unsigned seed);
std::string runs(size_t n, unsigned seed);
std::string periodic(size_t n, size_t period, unsigned seed);

}  // namespace pt

#endif
