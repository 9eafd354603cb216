// Game-like binary for the benchmarks: little-endian words of small values,
// short runs of zeros and stretches of noise, as in tables and images.
#ifndef PRESSIVO_BENCH_GAME_BINARY_H
#define PRESSIVO_BENCH_GAME_BINARY_H

#include <cstdint>
#include <random>
#include <string>

// Appends such bytes to s until it holds at least end bytes.
inline void append_game_binary(std::string* s, size_t end, std::mt19937& rng) {
    while (s->size() < end) {
        switch (rng() % 3) {
        case 0:
            for (int i = 0; i < 16; i++) {
                const uint32_t v = rng() % 300;
                s->append({(char)v, (char)(v >> 8), 0, 0});
            }
            break;
        case 1:
            s->append(rng() % 48, '\0');
            break;
        default:
            for (int i = 0; i < 40; i++) s->push_back((char)rng());
        }
    }
}

#endif
