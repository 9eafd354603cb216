// Dump and insert times for a script block at the limits of the dump
// format: a 64 KB text area in 64 stanzas holding up to 16000 pointers
// (the argument), each aimed at a unit boundary, between text and other
// instructions.  Times that stay flat as the pointers grow show that the
// ref marks are found without comparing every boundary with every target.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/fuzz_support.h"
#include "vest/bytes.h"
#include "result.h"

namespace {

std::string big_block(size_t pointers) {
    std::mt19937 rng(7);
    const size_t kStanzas = 64, kTextLen = 65536, kStanzaLen = kTextLen / kStanzas;
    std::string text;
    std::vector<size_t> bounds, at;
    while (text.size() < kTextLen) {
        size_t stanzaEnd = (text.size() / kStanzaLen + 1) * kStanzaLen;
        // fill with units that never cross the stanza's end
        while (text.size() < stanzaEnd) {
            size_t room = stanzaEnd - text.size();
            bounds.push_back(text.size());
            unsigned r = rng() % 16;
            if (room >= 4 && at.size() < pointers && r < 12) {
                at.push_back(text.size());
                text += std::string("\x03\x10\0\0", 4);
            } else if (room >= 4 && r == 3) {
                text += std::string("\x17\x40\x01\x02", 4);
            } else if (room >= 2 && r == 4) {
                text += std::string("\x04\x07", 2);
            } else if (r == 5) {
                text += '\x81';  // an accented letter
            } else {
                text += (char)('a' + rng() % 26);
            }
        }
    }
    for (size_t p : at)
        write_le16(reinterpret_cast<unsigned char*>(&text[p + 2]), (uint32_t)bounds[rng() % bounds.size()]);
    std::string block(4 + 4 * kStanzas + 4, '\0');
    unsigned char* b = reinterpret_cast<unsigned char*>(&block[0]);
    write_le32(b, (uint32_t)block.size());
    for (size_t k = 0; k < kStanzas; k++) write_le16(b + 6 + 4 * k, (uint32_t)(k * kStanzaLen / 8));
    write_le32(b + 4 + 4 * kStanzas, 0xFFFFFFFFu);
    return block + text;
}

std::string big_file(size_t pointers) { return fz_script_of(big_block(pointers)); }

void BM_Dump(benchmark::State& state) {
    const std::string file = big_file((size_t)state.range(0));
    std::string text;
    for (auto _ : state)
        if (fz_dump(file, &text) != kOk) state.SkipWithError("dump failed");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)file.size());
    state.counters["dump_bytes"] = (double)text.size();
    size_t pointers = 0;
    for (size_t at = text.find("<ptr "); at != std::string::npos; at = text.find("<ptr ", at + 1)) pointers++;
    state.counters["pointers"] = (double)pointers;
}
BENCHMARK(BM_Dump)->Arg(1000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_Insert(benchmark::State& state) {
    const std::string original = big_file((size_t)state.range(0));
    std::string text;
    if (fz_dump(original, &text) != kOk) abort();
    for (auto _ : state) {
        std::string file = original;
        if (fz_insert(text, &file) != kOk || file != original) state.SkipWithError("insert failed");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_Insert)->Arg(1000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
