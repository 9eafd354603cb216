#include "box_filter.h"

std::vector<Rgba> halve(const std::vector<Rgba>& level, uint32_t side) {
    if (side < 2) return level;
    uint32_t half = side / 2;
    std::vector<Rgba> out((size_t)half * half);
    for (uint32_t y = 0; y < half; y++)
        for (uint32_t x = 0; x < half; x++) {
            const Rgba* q[4] = {&level[(size_t)2 * y * side + 2 * x], &level[(size_t)2 * y * side + 2 * x + 1],
                                &level[(size_t)(2 * y + 1) * side + 2 * x], &level[(size_t)(2 * y + 1) * side + 2 * x + 1]};
            unsigned r = 2, g = 2, b = 2, a = 2;
            for (const Rgba* c : q) r += c->r, g += c->g, b += c->b, a += c->a;
            out[(size_t)y * half + x] = Rgba{(uint8_t)(r / 4), (uint8_t)(g / 4), (uint8_t)(b / 4), (uint8_t)(a / 4)};
        }
    return out;
}
