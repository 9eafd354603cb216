#include "block_layout.h"
#include "char_table.h"
#include "inserter.h"
#include "str_compare.h"
#include "templates.h"

namespace b4 {

namespace {

const size_t kReservedBytes = 2;  // a ptr's target, filled by its ref mark

uint16_t number(const unsigned char* digits) { return (uint16_t)(digits[0] * 256 + digits[1]); }

// Applies a matched element; parsed holds its placeholder bytes.
B4Result apply(const ElementTemplate& e, const unsigned char* parsed, unsigned char* area, size_t cap, size_t* wp,
               PendingTable* p) {
    if (e.kind == kRef) {
        uint16_t num = number(parsed);
        uint32_t at = pending_get(p, num);
        // A ref mark without a pending ptr of this stanza has nothing to fill.
        if (at == 0) return kB4Ok;
        if (*wp > kMaxTarget) return kB4RefTooFar;
        write_le16(area + at, (uint32_t)*wp);
        pending_drop(p, num);
        return kB4Ok;
    }
    size_t operands = 0;
    for (const char* c = e.text; *c != '\0'; c++) operands += *c == kPlaceholder;
    if (e.kind == kPtr) operands = kReservedBytes;
    if (*wp > cap || e.prefixLen + operands > cap - *wp) return kB4BlockOutgrown;
    for (size_t i = 0; i < e.prefixLen; i++) area[(*wp)++] = e.prefix[i];
    if (e.kind == kPtr) {
        pending_set(p, number(parsed), (uint32_t)*wp);
        *wp += kReservedBytes;  // left zero until a ref mark fills them
        return kB4Ok;
    }
    for (size_t i = 0; i < operands; i++) area[(*wp)++] = parsed[i];
    return kB4Ok;
}

}  // namespace

B4Result VEST_inserisciStanza(const char* text, size_t textLen, size_t* cursor, unsigned char* area, size_t cap,
                              size_t* wp, unsigned char* entry, PendingTable* p, const Report* report) {
    pending_clear(p);
    int m = VEST_strCompare(kStanzaTemplate, text + *cursor, textLen - *cursor, entry);
    if (m < 0) return kB4BadStanzaStart;
    *cursor += (size_t)m;
    const char* const* table = b4_table();
    for (;;) {
        if (*cursor >= textLen) return kB4DumpEndsInStanza;
        const char* at = text + *cursor;
        size_t avail = textLen - *cursor;
        unsigned char parsed[kMaxPlaceholders];
        const ElementTemplate* hit = nullptr;
        // Every element begins with a line feed.
        for (size_t i = 0; *at == '\n' && i < kElementTemplateCount && hit == nullptr; i++) {
            m = VEST_strCompare(kElementTemplates[i].text, at, avail, parsed);
            if (m >= 0) hit = &kElementTemplates[i];
        }
        if (hit != nullptr) {
            *cursor += (size_t)m;
            if (hit->kind == kStanzaEnd) {
                pending_report(p, report);
                return kB4Ok;
            }
            B4Result r = apply(*hit, parsed, area, cap, wp, p);
            if (r != kB4Ok) return r;
            continue;
        }
        size_t len = 0;
        int b = tbl_lookup(table, at, avail, &len);
        if (b < 0) {
            (*cursor)++;  // a character that stands for no byte is dropped
            continue;
        }
        if (*wp >= cap) return kB4BlockOutgrown;
        area[(*wp)++] = (unsigned char)b;
        *cursor += len;
    }
}

}  // namespace b4
