// The walk that pairs each texel's row-order place with its twiddled place.
#ifndef TEXELIO_TWIDDLE_H
#define TEXELIO_TWIDDLE_H

#include <cstddef>

// Which way the texels move.
enum TwiddleDirection { kTwiddledToRaw = 0, kRawToTwiddled = 1 };

// What the walk shares across the whole texture: the side, both texel
// buffers (side × side bytes each) and the running twiddled index, which
// starts at 0.
struct TwiddleState {
    int side;
    const unsigned char* src;
    unsigned char* dst;
    size_t index;
};

// Visits the square with corner (x, y) and side n in twiddled order (top
// left, bottom left, top right, bottom right quarter at every level); each
// single texel is copied between its row-order place x + y × side and its
// twiddled place, the running index, which then grows by one.
// The square must lie inside the texture and n must be a power of two;
// a side of 0 or less visits nothing.
void VEST_twiddle(TwiddleState& st, int x, int y, int n, TwiddleDirection direction);

#endif
