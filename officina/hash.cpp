#include "hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {
std::string to_hex(XXH128_hash_t h) {
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : c.digest) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}
}  // namespace

struct StreamHash::State {
    XXH3_state_t st;
};

std::string hash_bytes(const void* data, size_t n) { return to_hex(XXH3_128bits(data, n)); }

StreamHash::StreamHash() : s_(new State) { XXH3_128bits_reset(&s_->st); }
StreamHash::~StreamHash() = default;
void StreamHash::add(const void* data, size_t n) { XXH3_128bits_update(&s_->st, data, n); }
std::string StreamHash::hex() const { return to_hex(XXH3_128bits_digest(&s_->st)); }
