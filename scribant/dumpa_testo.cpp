#include "dumper.h"
#include "opcodes.h"
#include "script_layout.h"
#include "tbl.h"
#include "templates.h"

namespace {

void write_element(TextSink* dump, const char* tmpl, const unsigned char* values) {
    char text[kMaxElementText];
    sink_write(dump, text, fill_template(tmpl, values, text));
}

void write_refs(TextSink* dump, size_t a, const TargetList* t) {
    if (a > kMaxTarget) return;
    for (int32_t i = t->first[a]; i >= 0; i = t->next[i]) {
        const unsigned char v[3] = {t->type[i], (unsigned char)(i >> 8), (unsigned char)(i & 0xFF)};
        write_element(dump, kElements[kElRef].tmpl, v);
    }
}

}  // namespace

void VEST_dumpaTesto(TextSink* dump, TextSink* log, const unsigned char* text, size_t textLen, size_t start,
                     size_t end, const unsigned char* entry, const TargetList* t, DumpState* st) {
    write_element(dump, kStanzaTemplate, entry);
    for (size_t a = start; a < end;) {
        write_refs(dump, a, t);
        const unsigned char* p = text + a;
        Unit u = op_decode(p, textLen - a);
        if (u.element == kTableText) {
            sink_puts(dump, tbl[p[0]]);
            if (u.flag == Unit::kFlagSelf) st->op_usati[p[0]] = 1;
            if (u.flag == Unit::kFlagNext) st->op_usati[p[1]] = 1;
        } else if (u.element == kElPtr) {
            // The analysis pass caps the pointers at kMaxPointers, so the
            // number always fits four digits.
            const unsigned char v[3] = {p[1], (unsigned char)((st->localPtr >> 8) & 0xFF),
                                      (unsigned char)(st->localPtr & 0xFF)};
            write_element(dump, kElements[kElPtr].tmpl, v);
            st->localPtr++;
        } else {
            const Element& e = kElements[u.element];
            write_element(dump, e.tmpl, p + e.ncode);
            if (u.element == kElOp03) sink_printf(log, "<op03 value=\"%.2X%.2X%.2X\"/>\n", p[1], p[2], p[3]);
        }
        a += u.length;
    }
    sink_puts(dump, kStanzaEnd);
}
