// Script files laid out to meet the round-trip conditions (stanzas one
// after another, each a multiple of 8, no instruction past its stanza's
// end, every target at a unit boundary): dump, then insert the unchanged
// dump, gives the file back byte for byte, so its dump is the first dump.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fz_script_of(fz_conforming_block(data, size));
    std::string first;
    if (fz_dump(file, &first) != kOk) abort();
    std::string rebuilt = file;
    if (fz_insert(first, &rebuilt) != kOk || rebuilt != file) abort();
    std::string second;
    if (fz_dump(rebuilt, &second) != kOk || second != first) abort();
    return 0;
}
