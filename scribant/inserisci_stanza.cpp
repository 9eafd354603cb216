#include "inserter.h"

#include <cctype>

#include "result.h"
#include "script_layout.h"
#include "str_compare.h"
#include "tbl.h"
#include "templates.h"

namespace {

// Whether any element's template can begin with the text's next
// character.  Made once, on first use, and only read after: the templates
// are constant.
struct ElementStarts {
    bool at[256];
};

const ElementStarts& element_starts() {
    static const ElementStarts f = [] {
        ElementStarts out{};
        for (const Element& el : kElements) {
            const unsigned char c = (unsigned char)el.tmpl[0];
            for (int k = 0; k < 256; k++)
                if (c == 0 || k == c || (c == (unsigned char)kPlaceholder && isxdigit(k))) out.at[k] = true;
        }
        return out;
    }();
    return f;
}

struct Output {
    unsigned char* area;
    size_t cap;
    size_t w;
    PointerBook* book;
};

bool put(Output* o, const unsigned char* bytes, size_t n) {
    if (n > o->cap - o->w) return false;
    for (size_t i = 0; i < n; i++) o->area[o->w++] = bytes[i];
    return true;
}

// Encodes element e matched with values v.
bool encode(Output* o, int e, const unsigned char* v) {
    const Element& el = kElements[e];
    if (e == kElRef) {
        size_t num = ((size_t)v[1] << 8) | v[2];
        o->book->ref[num] = (uint32_t)o->w;
        o->book->numRef++;
        return true;
    }
    if (e == kElPtr) {
        size_t num = ((size_t)v[1] << 8) | v[2];
        const unsigned char b[4] = {0x03, v[0], 0x00, 0x00};
        if (!put(o, b, 2)) return false;
        o->book->ptr[num] = (uint32_t)o->w;
        o->book->recorded[num] = 1;
        o->book->numPtr++;
        return put(o, b + 2, 2);
    }
    return put(o, el.code, el.ncode) && put(o, v, el.nvalues);
}

}  // namespace

int VEST_inserisciStanza(const char* text, size_t len, size_t* cursor, unsigned char* area, size_t cap,
                         size_t* wpos, unsigned char* entry, PointerBook* book, const Report* report) {
    size_t c = *cursor;
    Output o{area, cap, *wpos, book};
    unsigned char v[8];
    int m = VEST_strCompare(kStanzaTemplate, text + c, len - c, v);
    if (m < 0) return kMalformedStanza;
    entry[0] = v[0];
    entry[1] = v[1];
    c += (size_t)m;
    for (;;) {
        if (c >= len) return kTextEndsInStanza;
        m = VEST_strCompare(kStanzaEnd, text + c, len - c, v);
        if (m >= 0) {
            c += (size_t)m;
            size_t pad = (kStanzaUnit - o.w % kStanzaUnit) % kStanzaUnit;
            if (pad > o.cap - o.w) return kBeyondFormatLimits;
            o.w += pad;  // the padding bytes are already zero
            break;
        }
        int e = element_starts().at[(unsigned char)text[c]] ? 0 : kElementCount;
        for (; e < kElementCount; e++) {
            m = VEST_strCompare(kElements[e].tmpl, text + c, len - c, v);
            if (m >= 0) break;
        }
        if (e < kElementCount) {
            if (!encode(&o, e, v)) return kBeyondFormatLimits;
            c += (size_t)m;
            continue;
        }
        size_t tl = 0;
        int b = tbl_find(tbl_by_first(), text + c, len - c, &tl);
        if (b >= 0) {
            const unsigned char byte = (unsigned char)b;
            if (!put(&o, &byte, 1)) return kBeyondFormatLimits;
            c += tl;
        } else {
            report_printf(report, "Carattere non valido, impossibile inserire: %c\n", text[c]);
            c++;
        }
    }
    *cursor = c;
    *wpos = o.w;
    return kOk;
}
