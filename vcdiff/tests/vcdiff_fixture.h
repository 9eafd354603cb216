// The codec over strings, for the tests.
#ifndef VCDIFF_TESTS_FIXTURE_H
#define VCDIFF_TESTS_FIXTURE_H

#include <cstdint>
#include <string>

#include "vcdiff.h"

namespace vd {

// The delta of target from source; fails the test when encoding fails.
std::string encode(const std::string& source, const std::string& target);
// @return vcdiff_decode's result; *out the bytes written, *why its message.
int decode(const std::string& source, const std::string& delta, std::string* out, std::string* why,
           uint64_t max_target = kVcdMaxFile);
// Game-like bytes: runs, repeated records and noise, the same for a seed.
std::string sample_bytes(size_t n, uint32_t seed);

}  // namespace vd

#endif
