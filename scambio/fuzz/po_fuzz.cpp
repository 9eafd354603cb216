// Arbitrary bytes as a PO file: never a read outside them, a refusal always
// placed and explained, and what was read written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "po.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PoFile f;
    PoError e;
    if (po_read(text, &f, &e) != kPoOk) {
        int lines = 1;
        for (char c : text) lines += c == '\n';
        if (e.message.empty() || e.line < 0 || e.line > lines || !f.messages.empty()) abort();
        return 0;
    }
    PoFile back;
    if (po_read(po_write(f), &back, &e) != kPoOk || back.messages.size() != f.messages.size()) abort();
    for (size_t i = 0; i < f.messages.size(); i++) {
        const PoMessage &a = f.messages[i], &b = back.messages[i];
        if (a.context != b.context || a.id != b.id || a.strs != b.strs || a.flags != b.flags) abort();
    }
    return 0;
}
