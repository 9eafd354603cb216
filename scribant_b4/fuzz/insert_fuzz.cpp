// Arbitrary dump text: the inserter must stay inside its buffers and tables
// and end every text with a result, the "g" stop included.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_io.h"

static b4::PendingTable pending;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = b4fuzz::as_read(std::string(reinterpret_cast<const char*>(data), size));
    std::string block;
    b4::B4Result r = b4fuzz::insert(text, &pending, &block);
    if (r != b4::kB4Ok) return 0;
    // A block in the table's shape: header word 4n + 8, end marker behind it.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(block.data());
    uint32_t header = read_le32(b);
    if (header < b4::kTableOverhead || header > block.size() || read_le32(b + header - 4) != b4::kEndMarker) abort();
    return 0;
}
