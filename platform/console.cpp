#include "platform.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "os.h"

namespace {

// Set once by a program whose every text is UTF-8 (the workbench's messages
// carry names and texts of any language); the nine tools never set it.
std::atomic<bool> g_all_utf8{false};

// The literals of the suite are UTF-8 source text; the console of the game's
// translators is OEM, where "è" is the single byte 8A.
const unsigned char kUtf8E[2] = {0xC3, 0xA8};
const char kOemE = '\x8A';

// Copies fmt into out (at least strlen(fmt) + 1 bytes) with every UTF-8 "è"
// turned into the OEM byte.
void to_oem(const char* fmt, char* out) {
    size_t o = 0;
    for (size_t i = 0; fmt[i] != '\0'; i++) {
        if ((unsigned char)fmt[i] == kUtf8E[0] && (unsigned char)fmt[i + 1] == kUtf8E[1]) {
            out[o++] = kOemE;
            i++;
        } else {
            out[o++] = fmt[i];
        }
    }
    out[o] = '\0';
}

}  // namespace

int con_vprintf(const char* fmt, va_list ap) {
    char local[512];
    char* conv = nullptr;
    const char* use = fmt;
    if (!g_all_utf8.load() && !plat_console_is_utf8()) {
        size_t len = strlen(fmt);
        conv = len < sizeof local ? local : static_cast<char*>(malloc(len + 1));
        if (conv != nullptr) {
            to_oem(fmt, conv);
            use = conv;
        }
    }
    int r = vprintf(use, ap);
    if (conv != local) free(conv);
    return r;
}

int con_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int r = con_vprintf(fmt, ap);
    va_end(ap);
    return r;
}

void con_use_utf8() {
    g_all_utf8.store(true);
    plat_console_set_utf8();
}

Report con_report() {
    return Report{[](void*, const char* fmt, va_list ap) { return con_vprintf(fmt, ap); }, nullptr};
}
