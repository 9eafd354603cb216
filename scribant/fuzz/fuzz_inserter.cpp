// Arbitrary bytes as a dump text, inserted into a small valid script file:
// never a read outside the text, never a write outside a table, and the
// script file either rebuilt or left exactly as it was, with no new file
// left behind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "result.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fz_quiet_console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kBlock = std::string("\x10\0\0\0\x01\x02\0\0\x03\x04\x01\0\xFF\xFF\xFF\xFF", 16) +
                                      std::string("\x17\x01Hi\x03\x10\x02\0\x17\0\0\0\0\0\0\0", 16);
    static const std::string kFile = fz_script_of(kBlock);
    std::string file = kFile;
    int r = fz_insert(std::string(reinterpret_cast<const char*>(data), size), &file);
    if (r != kOk && file != kFile) abort();
    if (!fz_only_work_files()) abort();
    return 0;
}
