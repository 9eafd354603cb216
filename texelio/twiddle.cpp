#include "twiddle.h"

void VEST_twiddle(TwiddleState& st, int x, int y, int n, TwiddleDirection direction) {
    if (n <= 0) return;  // halving 0 gives 0 again: nothing to visit, and no end
    if (n == 1) {
        size_t row_order = (size_t)x + (size_t)y * (size_t)st.side;
        if (direction == kTwiddledToRaw)
            st.dst[row_order] = st.src[st.index];
        else
            st.dst[st.index] = st.src[row_order];
        st.index++;
        return;
    }
    int h = n / 2;
    VEST_twiddle(st, x, y, h, direction);
    VEST_twiddle(st, x, y + h, h, direction);
    VEST_twiddle(st, x + h, y, h, direction);
    VEST_twiddle(st, x + h, y + h, h, direction);
}
