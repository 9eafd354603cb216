// Arbitrary bytes as a one-file game tree: apri must take them in whatever
// they hold, and ricostruisci must give them back byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz_scratch.h"
#include "run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::InScratch scratch("officina");
    vt::write_bytes("game.bin", data, size);
    RunOptions o;
    o.threads = 2;
    o.verbosity = Verbosity::kQuiet;
    // A container past a bound fails the run but stays whole in a usable
    // work folder: the rebuild must give the bytes back all the same.
    if (run_apri("game.bin", "work", o) != 0 && !std::filesystem::exists("work/officina.json")) abort();
    if (run_ricostruisci("work", "again", o) != 0) abort();
    FILE* f = fopen("again/game.bin", "rb");
    if (f == nullptr) abort();
    std::vector<uint8_t> back(size + 1);
    size_t got = fread(back.data(), 1, back.size(), f);
    fclose(f);
    if (got != size || (size > 0 && memcmp(back.data(), data, size) != 0)) abort();
    std::filesystem::remove_all("work");
    std::filesystem::remove_all("again");
    return 0;
}
