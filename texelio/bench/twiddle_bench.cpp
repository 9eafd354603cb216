// Throughput of the twiddle walk over whole textures, both directions.
#include <benchmark/benchmark.h>

#include <vector>

#include "twiddle.h"

static void BM_Twiddle(benchmark::State& state) {
    int side = (int)state.range(0);
    TwiddleDirection direction = state.range(1) == kTwiddledToRaw ? kTwiddledToRaw : kRawToTwiddled;
    size_t texels = (size_t)side * (size_t)side;
    std::vector<unsigned char> src(texels), dst(texels);
    for (size_t i = 0; i < texels; i++) src[i] = (unsigned char)(i * 7);
    for (auto _ : state) {
        TwiddleState st = {side, src.data(), dst.data(), 0};
        VEST_twiddle(st, 0, 0, side, direction);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * texels));
}
BENCHMARK(BM_Twiddle)->ArgsProduct({{64, 256, 1024, 4096}, {kTwiddledToRaw, kRawToTwiddled}});

BENCHMARK_MAIN();
