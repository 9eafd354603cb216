#include "hash.h"

#include <vector>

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

bool hash_rest(FILE* f, std::string* hex) {
    std::vector<unsigned char> buf(1 << 20);  // small enough to stay in the cache for the hash
    StreamHash h;
    size_t got;
    while ((got = fread(buf.data(), 1, buf.size(), f)) > 0) h.add(buf.data(), got);
    if (ferror(f)) return false;
    *hex = h.hex();
    return true;
}
