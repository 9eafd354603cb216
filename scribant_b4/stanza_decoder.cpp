#include <cstdio>

#include "block_layout.h"
#include "char_table.h"
#include "dumper.h"
#include "opcodes.h"
#include "platform.h"

namespace b4 {

namespace {

// An opNN element: the opcode, then every operand byte in stored order.
int write_op(FILE* dst, const unsigned char* p, size_t len) {
    char buf[64];
    int n = snprintf(buf, sizeof buf, "\n<op%.2X value=\"", p[0]);
    for (size_t i = 1; i < len; i++) n += snprintf(buf + n, sizeof buf - (size_t)n, "%.2X", p[i]);
    n += snprintf(buf + n, sizeof buf - (size_t)n, "\"/>");
    return text_write(dst, buf, (size_t)n);
}

int write_text_op(FILE* dst, const unsigned char* p) {
    switch (p[1]) {
        case 0x00: return text_puts(dst, "\n</text>");
        case 0x01: return text_puts(dst, "\n<text>");
        case 0x20: return text_printf(dst, "\n<unk value=\"%.2X%.2X\"/>", p[2], p[3]);
        case 0x40: return text_puts(dst, "\n<selection/>");
        default: return text_printf(dst, "\n<item num=\"%.2X%.2X\"/>", p[2], p[3]);
    }
}

// The element of the instruction at p (len bytes, len > 0).
B4Result write_instruction(FILE* dst, const unsigned char* p, size_t len, TargetList* t) {
    int w = 0;
    if (p[0] == kOpPointer && p[1] == kPointerType) {
        int32_t num = targets_add(t, (uint16_t)read_le16(p + 2));
        if (num < 0) return kB4TooManyPointers;
        w = text_printf(dst, "\n<ptr num=\"%.4X\"/>", (unsigned)num);
    } else if (p[0] == kOpText) {
        w = write_text_op(dst, p);
    } else if (p[0] == kOpPortrait) {
        w = text_printf(dst, "\n<portrait num=\"%.2X%.2X\"/>", p[1], p[2]);
    } else if (p[0] == kOpPause && p[1] == 0xFF && p[2] == 0x0F) {
        w = text_puts(dst, "\n<pause/>");
    } else {
        w = write_op(dst, p, len);
    }
    return w == 0 ? kB4Ok : kB4WriteFailed;
}

}  // namespace

B4Result VEST_dumpaTesto(FILE* dst, const unsigned char* area, size_t areaLen, size_t start, size_t end,
                         const unsigned char* entry, TargetList* t) {
    const char* const* table = b4_table();
    if (text_printf(dst, "\n<stanza label=\"%.2X%.2X\">", entry[kEntryLabelOffset], entry[kEntryLabelOffset + 1]) != 0)
        return kB4WriteFailed;
    size_t a = start;
    while (a < end) {
        // Only pointers already written can mark this place: the list grows
        // as the dump goes on.
        for (int32_t num = targets_first(t, (uint32_t)a); num >= 0; num = targets_next(t, num))
            if (text_printf(dst, "\n<ref num=\"%.4X\"/>", (unsigned)num) != 0) return kB4WriteFailed;
        size_t len = instruction_length(area + a, areaLen - a);
        if (len == 0) {
            if (text_puts(dst, table[area[a]]) != 0) return kB4WriteFailed;
            a++;
            continue;
        }
        B4Result r = write_instruction(dst, area + a, len, t);
        if (r != kB4Ok) return r;
        a += len;
    }
    return text_puts(dst, "\n</stanza>") == 0 ? kB4Ok : kB4WriteFailed;
}

}  // namespace b4
