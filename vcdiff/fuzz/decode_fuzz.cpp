// The decoder on any bytes, against a fixed source: it must stop with a
// result, within its bounds, whatever the delta says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vcdiff.h"

namespace {

struct Mem {
    const uint8_t* p;
    size_t n, at;
};

long long mem_read(void* ctx, void* buf, size_t n) {
    Mem* m = static_cast<Mem*>(ctx);
    size_t k = n < m->n - m->at ? n : m->n - m->at;
    if (k > 0) memcpy(buf, m->p + m->at, k);
    m->at += k;
    return (long long)k;
}

struct Out {
    std::string bytes;
};

int out_write(void* ctx, const void* data, size_t n) {
    Out* o = static_cast<Out*>(ctx);
    o->bytes.append(static_cast<const char*>(data), n);
    return 0;
}

int out_read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
    Out* o = static_cast<Out*>(ctx);
    if (pos > o->bytes.size() || n > o->bytes.size() - pos) return -1;
    memcpy(buf, o->bytes.data() + pos, n);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kSource[] = "The quick brown fox jumps over the lazy dog, 0123456789 and more bytes";
    Mem in{data, size, 0};
    Out out;
    VcdReadBack back{out_read_at, &out};
    std::string why;
    // A bound well above what any small delta may honestly make.
    constexpr uint64_t kBound = 4u << 20;
    int r = vcdiff_decode(kSource, sizeof kSource - 1, VcdReader{mem_read, &in}, VcdWriter{out_write, &out}, &back,
                          kBound, &why);
    if (out.bytes.size() > kBound) __builtin_trap();
    if (r != 0 && why.empty()) __builtin_trap();
    return 0;
}
