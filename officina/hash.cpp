#include "hash.h"

#include <algorithm>
#include <vector>

#include "platform.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {
std::string to_hex(XXH128_hash_t h) {
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    static const char kDigits[] = "0123456789abcdef";
    char s[2 * sizeof c.digest];
    for (size_t i = 0; i < sizeof c.digest; i++) {
        s[2 * i] = kDigits[c.digest[i] >> 4];
        s[2 * i + 1] = kDigits[c.digest[i] & 15];
    }
    return std::string(s, sizeof s);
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
void StreamHash::reset() { XXH3_128bits_reset(&s_->st); }

void BlockHash::add(const void* data, size_t n) {
    const unsigned char* d = static_cast<const unsigned char*>(data);
    while (n > 0) {
        size_t c = (size_t)std::min<uint64_t>(n, kBlock - in_block_);
        h_.add(d, c);
        d += c;
        n -= c;
        in_block_ += c;
        if (in_block_ == kBlock) {
            done_.push_back(h_.hex());
            h_.reset();
            in_block_ = 0;
        }
    }
}

KeyList BlockHash::finish() {
    if (in_block_ > 0) done_.push_back(h_.hex());
    h_.reset();
    in_block_ = 0;
    KeyList out = std::move(done_);
    done_ = KeyList(0, kHashDigits);
    return out;
}

// Each block is read in pieces: a buffer of a whole block would be fresh
// memory, page by page, for a run that hashes one or two blocks again.
bool hash_blocks(FILE* f, uint64_t first, size_t count, KeyList* out) {
    if (plat_seek64(f, first * BlockHash::kBlock) != 0) return false;
    std::vector<unsigned char> buf(1 << 16);
    StreamHash h;
    for (size_t b = first; b < first + count; b++) {
        h.reset();
        uint64_t in_block = 0;
        while (in_block < BlockHash::kBlock) {
            size_t got = fread(buf.data(), 1, buf.size(), f);
            h.add(buf.data(), got);
            in_block += got;
            if (got < buf.size()) break;
        }
        if (in_block == 0 || b >= out->size()) return false;
        out->set(b, h.hex());
    }
    return !ferror(f);
}

bool hash_rest(FILE* f, std::string* hex) {
    std::vector<unsigned char> buf(1 << 20);  // small enough to stay in the cache for the hash
    StreamHash h;
    size_t got;
    while ((got = fread(buf.data(), 1, buf.size(), f)) > 0) h.add(buf.data(), got);
    if (ferror(f)) return false;
    *hex = h.hex();
    return true;
}
