// Throughput of the compressor and the expander on a few megabytes of
// text-like and of binary data, through temporary files as the program
// uses them.  The console lines of the expander go to /dev/null; the
// figures are printed on standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "compress.h"
#include "expand.h"
#include "game_binary.h"

namespace {

constexpr size_t kSize = 4 << 20;

std::string text_like() {
    static const char* const words[] = {"il ",  "drago ", "spada ", "Vestria ", "e ",     "la ",    "porta ",
                                        "del ", "re, ",   "non ",   "posso!\n", "torre ", "<wait/>\n"};
    std::mt19937 rng(1);
    std::string s;
    while (s.size() < kSize) s += words[rng() % (sizeof words / sizeof words[0])];
    s.resize(kSize);
    return s;
}

std::string binary() {
    std::mt19937 rng(2);
    std::string s;
    append_game_binary(&s, kSize, rng);
    s.resize(kSize);
    return s;
}

FILE* file_of(const std::string& bytes) {
    FILE* f = tmpfile();
    if (f != nullptr) fwrite(bytes.data(), 1, bytes.size(), f);
    return f;
}

std::string compressed(const std::string& src) {
    FILE* in = file_of(src);
    FILE* out = tmpfile();
    VEST_comprimiL62C(in, out, nullptr);
    std::string s;
    rewind(out);
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, out)) > 0;) s.append(buf, n);
    fclose(in);
    fclose(out);
    return s;
}

void run_compress(benchmark::State& state, const std::string& data) {
    FILE* in = file_of(data);
    FILE* out = tmpfile();
    for (auto _ : state) {
        rewind(out);
        if (VEST_comprimiL62C(in, out, nullptr) != 0) state.SkipWithError("compression failed");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
    fseek(out, 0, SEEK_END);
    state.counters["ratio"] = (double)ftell(out) / (double)data.size();
    fclose(in);
    fclose(out);
}

void run_expand(benchmark::State& state, const std::string& data) {
    FILE* in = file_of(compressed(data));
    FILE* out = tmpfile();
    for (auto _ : state) {
        rewind(out);
        if (VEST_estraiL62C(in, out, nullptr) != 0) state.SkipWithError("expansion failed");
    }
    // measured in expanded bytes, as the user sees the file grow
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
    fclose(in);
    fclose(out);
}

const std::string& text_data() {
    static const std::string s = text_like();
    return s;
}
const std::string& binary_data() {
    static const std::string s = binary();
    return s;
}

void BM_CompressText(benchmark::State& s) { run_compress(s, text_data()); }
void BM_CompressBinary(benchmark::State& s) { run_compress(s, binary_data()); }
void BM_ExpandText(benchmark::State& s) { run_expand(s, text_data()); }
void BM_ExpandBinary(benchmark::State& s) { run_expand(s, binary_data()); }

BENCHMARK(BM_CompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandBinary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
