#include "dumper.h"
#include "opcodes.h"
#include "result.h"
#include "script_layout.h"
#include "templates.h"
#include "vest/bytes.h"

int VEST_analisiTesto(const unsigned char* text, size_t textLen, size_t start, size_t end, TargetList* t,
                      const Report* report) {
    for (size_t a = start; a < end;) {
        Unit u = op_decode(text + a, textLen - a);
        if (u.element == kElPtr) {
            if (t->count == kMaxPointers) return kTooManyPointers;
            t->offset[t->count] = (uint16_t)read_le16(text + a + 2);
            t->type[t->count] = text[a + 1];
            t->count++;
        } else if (u.flag == Unit::kFlagSelf) {
            unsigned char b = text[a];
            if (b < 0x20 && b != 0x00 && b != 0x01 && b != 0x02 && b != 0x1A && b != 0x1B && b != 0x1F)
                report_printf(report, "Opcode sconoscito: %.2X\n", b);
        }
        a += u.length;
    }
    return kOk;
}
