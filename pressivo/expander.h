// The group decoder shared by the file expander and the in-memory one.
#ifndef PRESSIVO_EXPANDER_H
#define PRESSIVO_EXPANDER_H

#include <cstddef>
#include <cstdint>

#include "l62c_layout.h"

// Where expanded bytes go.  @return false when they could not be written.
struct ExpandSink {
    bool (*write)(void* ctx, const unsigned char* p, size_t n);
    void* ctx;
};

// The staging buffer: 64 bytes of history (zeros at the start, later the
// last 64 expanded bytes) with the new bytes behind them.  Once a group
// leaves a whole piece behind the history, that piece goes to the sink and
// what follows it moves to the front; a group adds at most 8 * 5 bytes, so
// the buffer never overflows between two checks.  The sink writes pieces
// to the file straight from here: a piece is a whole number of pages, so
// that every write fills the file's pages whole and the system takes each
// page once, as large a write as costs the system little per byte, and
// small enough to stay in the processor's second-level cache.
constexpr size_t kPiece = 262144;
constexpr size_t kFlushAbove = kWindow + kPiece - 1;
constexpr size_t kStageSize = kFlushAbove + kItemsPerGroup * kMaxMatch + 1;
static_assert(kFlushAbove + kItemsPerGroup * kMaxMatch < kStageSize, "a group must always fit behind the threshold");
// Room behind the buffer for whole-vector stores; never part of the output.
constexpr size_t kStageSlack = 64;

struct Expansion {
    ExpandSink sink;
    // The group decoder for this processor (group_decoders.h), chosen at
    // the start.
    size_t (*decode)(unsigned char* out, const unsigned char* groups, size_t count) = nullptr;
    uint32_t expanded_length = 0;
    // 64 bits wide so that a match running past a length near 4 GiB cannot
    // wrap the count and restart the loop.
    uint64_t produced = 0;
    uint64_t group_bytes = 0;  // bytes of the group stream used, the last group as far as it went
    uint32_t undecoded = 0;    // items of the last group used that were not decoded
    bool finished = false;     // expanded_length reached, or the stream ended
    size_t fill = kWindow;
    unsigned char stage[kStageSize + kStageSlack];
};

void expansion_start(Expansion* x, uint32_t expanded_length, ExpandSink sink);
// Decodes the groups of data[0, n) in order: whole groups, except that a
// last group cut short by the end of the file may end the data.  Nothing
// is used once the expansion has finished; n == 0 marks the end of the
// stream.  @return false when the sink failed.
bool expansion_feed(Expansion* x, const unsigned char* data, size_t n);
// Hands the bytes still staged to the sink (nothing left is no failure and
// no call).  @return false when the sink failed.
bool expansion_flush(Expansion* x);

#endif
