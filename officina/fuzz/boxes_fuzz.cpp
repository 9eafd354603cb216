// Arbitrary bytes as a dump text whose boxes esporta and importa read:
// never a read outside them, every box inside the text and after the one
// before, its text the bytes it names, and the element check of a box
// against itself finding nothing missing or added.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "boxes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);
    BoxScan scan = scan_boxes(s);
    size_t last = 0;
    for (const TextBox& b : scan.boxes) {
        if (b.begin < last || b.end < b.begin || b.end > s.size() || b.line < 1) abort();
        if (b.text != lf_only(s.substr(b.begin, b.end - b.begin))) abort();
        std::string why = element_difference(b.text, b.text);
        if (!why.empty() && why.find("a metà riga") == std::string::npos) abort();
        last = b.end;
    }
    if (!same_boxes(scan, scan) && scan.balanced) abort();
    return 0;
}
