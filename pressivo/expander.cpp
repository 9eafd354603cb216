#include "expander.h"

#include <cstring>

#include "group_decoders.h"

namespace {

inline void copy8(unsigned char* to, const unsigned char* from) {
    uint64_t v;
    memcpy(&v, from, 8);
    memcpy(to, &v, 8);
}

// Appends the bytes of a match D back.  From D = 5 on the L <= 5 bytes all
// lie before the end of the buffer, so one 8-byte load ahead of the store
// gives them; the bytes stored past L are overwritten by the next items or
// never handed on.  Nearer matches overlap what they produce and go byte by
// byte, as the format defines the copy.
inline void put_match(unsigned char* p, unsigned char b) {
    const unsigned len = match_length(b);
    const unsigned back = match_distance(b);
    if (back >= kMaxMatch) {
        copy8(p, p - back);
    } else {
        for (unsigned i = 0; i < len; i++) p[i] = p[(ptrdiff_t)i - (ptrdiff_t)back];
    }
}

// Hands on one piece once the buffer holds it; the bytes behind it, with
// the 64 before them as history, move to the front.
bool flush_if_full(Expansion* x) {
    if (x->fill <= kFlushAbove) return true;
    if (!x->sink.write(x->sink.ctx, x->stage + kWindow, kPiece)) return false;
    memmove(x->stage, x->stage + kPiece, x->fill - kPiece);
    x->fill -= kPiece;
    return true;
}

// Whole groups at data, of which the first m are decoded without a check
// between them: every item of each may be decoded (even eight longest
// matches stay below expanded_length), and no flush falls between them.
size_t unchecked_groups(const Expansion* x, size_t whole, uint64_t fast_below) {
    if (whole == 0 || x->produced >= fast_below || x->fill > kFlushAbove) return 0;
    constexpr size_t most = kItemsPerGroup * kMaxMatch;
    size_t m = (size_t)((fast_below - x->produced - 1) / most) + 1;
    const size_t before_flush = (kFlushAbove - x->fill) / most + 1;
    if (m > before_flush) m = before_flush;
    return m < whole ? m : whole;
}

}  // namespace

void expansion_start(Expansion* x, uint32_t expanded_length, ExpandSink sink) {
    x->sink = sink;
    x->decode = fastest_group_decoder().decode;
    x->expanded_length = expanded_length;
    x->produced = 0;
    x->group_bytes = 0;
    x->undecoded = 0;
    x->finished = expanded_length == 0;
    x->fill = kWindow;
    memset(x->stage, 0, kWindow);
}

bool expansion_feed(Expansion* x, const unsigned char* data, size_t n) {
    if (x->finished) return true;
    if (n == 0) {
        x->undecoded = 0;
        x->finished = true;
        return true;
    }
    const uint64_t fast_below = x->expanded_length >= kItemsPerGroup * kMaxMatch
                                    ? (uint64_t)x->expanded_length - kItemsPerGroup * kMaxMatch
                                    : 0;
    size_t at = 0;
    while (at < n) {
        const size_t m = unchecked_groups(x, (n - at) / kGroupSize, fast_below);
        if (m > 0) {
            const size_t added = x->decode(x->stage + x->fill, data + at, m);
            at += m * kGroupSize;
            x->group_bytes += m * kGroupSize;
            x->fill += added;
            x->produced += added;
            x->undecoded = 0;
            if (!flush_if_full(x)) return false;
            continue;
        }
        // One group item by item: the last of the stream, or one cut short.
        const unsigned char* g = data + at;
        const size_t got = n - at < kGroupSize ? n - at : kGroupSize;
        at += got;
        x->group_bytes += got;
        const size_t items = got - 1;  // a group cut short holds what it holds
        size_t k = 0;
        while (k < items) {
            const unsigned char b = g[1 + k];
            unsigned char* p = x->stage + x->fill;
            if ((g[0] >> k) & 1u) {
                put_match(p, b);
                x->fill += match_length(b);
                x->produced += match_length(b);
            } else {
                *p = b;
                x->fill += 1;
                x->produced += 1;
            }
            k++;
            if (x->produced >= x->expanded_length) break;
        }
        x->undecoded = (uint32_t)(items - k);
        if (x->produced >= x->expanded_length) x->finished = true;
        if (!flush_if_full(x)) return false;
        if (x->finished) return true;
        // A group cut short can only be the last of the file: the next
        // read finds nothing.
        if (got < kGroupSize) {
            x->finished = true;
            return true;
        }
    }
    return true;
}

bool expansion_flush(Expansion* x) {
    const size_t n = x->fill - kWindow;
    if (n == 0) return true;
    if (!x->sink.write(x->sink.ctx, x->stage + kWindow, n)) return false;
    memmove(x->stage, x->stage + x->fill - kWindow, kWindow);
    x->fill = kWindow;
    return true;
}
