// Arbitrary bytes as a bare script block: the dumper must never read past
// them, and whatever it accepts it writes as a complete dump text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_io.h"

static b4::TargetList targets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string block(reinterpret_cast<const char*>(data), size);
    std::string text;
    b4::B4Result r = b4fuzz::dump(block, &targets, &text);
    static const std::string kEnd = "\n</vestriaDump>";
    if (r == b4::kB4Ok && (text.size() < kEnd.size() || text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd) != 0))
        abort();
    return 0;
}
