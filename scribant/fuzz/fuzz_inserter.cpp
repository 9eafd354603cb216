// Arbitrary bytes as a dump text, inserted into a small valid script file:
// never a read outside the text, never a write outside a table, and what
// the inserter builds is a script file again, its tail carried over.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kBlock = std::string("\x10\0\0\0\x01\x02\0\0\x03\x04\x01\0\xFF\xFF\xFF\xFF", 16) +
                                      std::string("\x17\x01Hi\x03\x10\x02\0\x17\0\0\0\0\0\0\0", 16);
    static const std::string kFile = fz_script_of(kBlock);
    std::string file = kFile;
    if (fz_insert(std::string(reinterpret_cast<const char*>(data), size), &file) != kOk) return 0;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, "TAIL") != 0) abort();
    // text bytes may spell more pointer codes than the dump format numbers
    std::string again;
    int r = fz_dump(file, &again);
    if (r != kOk && r != kTooManyPointers) abort();
    return 0;
}
