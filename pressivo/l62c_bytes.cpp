#include "l62c_bytes.h"

#include <cstring>
#include <memory>
#include <new>

#include "compress.h"
#include "expand_messages.h"
#include "expander.h"
#include "group_coder.h"
#include "l62c_frame.h"
#include "result.h"

namespace {

bool append(void* v, const unsigned char* p, size_t n) {
    auto* out = static_cast<std::vector<unsigned char>*>(v);
    try {
        out->insert(out->end(), p, p + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

int l62c_expand_bytes(const unsigned char* in, size_t n, std::vector<unsigned char>* out) {
    out->clear();
    if (n < kHeaderSize) return kReadFailed;
    if (memcmp(in + kTagOffset, kL62cTag, sizeof kL62cTag) != 0) return kNotL62C;
    ExpandReport found;
    const uint32_t expanded_length = check_header(in, nullptr, &found);
    // On the heap: the staging buffer is large for a worker thread's stack.
    std::unique_ptr<Expansion> x(new (std::nothrow) Expansion);
    if (!x) return kNoMemory;
    expansion_start(x.get(), expanded_length, ExpandSink{append, out});
    if (!expansion_feed(x.get(), in + kHeaderSize, n - kHeaderSize) || !expansion_flush(x.get())) {
        out->clear();
        return kNoMemory;
    }
    return kOk;
}

int l62c_compress_bytes(const unsigned char* in, size_t n, std::vector<unsigned char>* out) {
    out->clear();
    if (n > kMaxSourceLength) return kTooLarge;
    if (n == 0) return kReadFailed;  // as an empty file: a short read
    try {
        out->resize((size_t)worst_file_length(n));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    unsigned char* f = out->data();
    put_header(f, (uint32_t)n);
    size_t pos = 0;
    size_t last_items = 0;
    size_t t = kHeaderSize + choose_group_coder()(in, n, &pos, f + kHeaderSize, SIZE_MAX, &last_items);
    // The last group filled up with zero items, then the filler.
    memset(f + t, 0, kItemsPerGroup - last_items);
    t += kItemsPerGroup - last_items;
    const size_t fill = filler_length(t);
    memset(f + t, kFiller, fill);
    t += fill;
    write_le32(f + kChunkLengthOffset, (uint32_t)(t - kChunkLengthBias));
    out->resize(t);
    return kOk;
}
