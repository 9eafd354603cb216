// Arbitrary bytes as a script file: the dump must never read outside the
// block, and whatever it writes must insert back into the same file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (fz_dump(file, &text) != kOk) return 0;
    std::string rebuilt = file;
    int r = fz_insert(text, &rebuilt);
    // every dump the dumper writes is one the inserter takes, or refuses
    // only for the 16-bit limits a new layout may cross
    if (r != kOk && r != kBeyondFormatLimits) abort();
    if (r != kOk && rebuilt != file) abort();
    return 0;
}
