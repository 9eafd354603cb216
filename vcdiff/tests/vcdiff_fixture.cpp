/*
 * Runs the codec wholly in memory by backing its callbacks with strings, and generates repeatable
 * input for it. A read cursor feeds the target or the delta in, and output is appended to a
 * string. When decoding, that same string also serves the read-back callback, so a window can copy
 * from what was written before it.
 */
#include "vcdiff_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vd {

namespace {

struct Mem {
    const std::string* s;
    size_t at = 0;
};

long long mem_read(void* ctx, void* buf, size_t n) {
    Mem* m = static_cast<Mem*>(ctx);
    size_t k = std::min(n, m->s->size() - m->at);
    memcpy(buf, m->s->data() + m->at, k);
    m->at += k;
    return (long long)k;
}

int str_write(void* ctx, const void* data, size_t n) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), n);
    return 0;
}

int str_read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
    const std::string* s = static_cast<const std::string*>(ctx);
    // Subtracting after the first test avoids an overflow in pos + n. With 10 bytes held, pos 8
    // and n 5 fail because 5 > 2.
    if (pos > s->size() || n > s->size() - pos) return -1;
    memcpy(buf, s->data() + pos, n);
    return 0;
}

}  // namespace

std::string encode(const std::string& source, const std::string& target) {
    Mem in{&target};
    std::string out, why;
    int r = vcdiff_encode(reinterpret_cast<const uint8_t*>(source.data()), source.size(), VcdReader{mem_read, &in},
                          VcdWriter{str_write, &out}, &why);
    EXPECT_EQ(r, 0) << why;
    return out;
}

int decode(const std::string& source, const std::string& delta, std::string* out, std::string* why,
           uint64_t max_target) {
    Mem in{&delta};
    out->clear();
    VcdReadBack back{str_read_at, out};
    return vcdiff_decode(reinterpret_cast<const uint8_t*>(source.data()), source.size(), VcdReader{mem_read, &in},
                         VcdWriter{str_write, out}, &back, max_target, why);
}

std::string sample_bytes(size_t n, uint32_t seed) {
    std::string s;
    s.reserve(n);
    // The + 1 keeps seed 0 from starting at zero, a state the shifts never leave.
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    while (s.size() < n) {
        uint32_t r = next();
        size_t len = 1 + (r >> 8) % 200;
        switch (r % 4) {
        case 0: s.append(len, (char)(r >> 24)); break;
        case 1:
            // Strictly greater, so the modulus below is at least 1 and the copied record lies
            // wholly inside s.
            if (s.size() > len) {
                size_t from = next() % (s.size() - len);
                s.append(s.substr(from, len));
                break;
            }
            // fall through
        default:
            for (size_t i = 0; i < len; i++) s += (char)(next() >> 24);
        }
    }
    // The last piece can overshoot n by up to 199 bytes.
    s.resize(n);
    return s;
}

}  // namespace vd
