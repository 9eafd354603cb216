#include "pvpl_palette.h"

#include <cstdio>
#include <cstring>

#include "vest/bytes.h"

namespace {
int fail(std::string* err, const char* msg) {
    if (err != nullptr) *err = msg;
    return 1;
}
}  // namespace

int read_pvpl(const uint8_t* p, size_t n, std::vector<Rgba>* colours, std::string* err) {
    colours->clear();
    if (n < 16 || memcmp(p, "PVPL", 4) != 0) {
        return fail(err, "La palette non è un file PVPL");
    }
    ColourFormat f;
    size_t size = 2;
    switch (read_le16(p + 8)) {
        case 0: f = ColourFormat::Argb1555; break;
        case 1: f = ColourFormat::Rgb565; break;
        case 2: f = ColourFormat::Argb4444; break;
        case 6: f = ColourFormat::Argb8888; size = 4; break;
        default: {
            char msg[96];
            snprintf(msg, sizeof msg, "Formato dei colori %02X della palette non supportato", (unsigned)read_le16(p + 8));
            return fail(err, msg);
        }
    }
    size_t count = read_le16(p + 14);
    if (count * size > n - 16) {
        char msg[128];
        snprintf(msg, sizeof msg, "La palette dichiara %u colori ma il file finisce prima", (unsigned)count);
        return fail(err, msg);
    }
    for (size_t i = 0; i < count; i++) {
        const uint8_t* c = p + 16 + i * size;
        colours->push_back(decode_word(f, size == 4 ? read_le32(c) : read_le16(c)));
    }
    return 0;
}
