#include "inserter.h"
#include "result.h"
#include "script_layout.h"
#include "vest/bytes.h"

int VEST_aggiornaPtr(unsigned char* area, size_t len, const PointerBook* book, const Report* report) {
    const size_t n = book->numPtr;
    if (book->numRef != n) report_printf(report, "Riferimenti e puntatori in numero diverso O___O\n");
    // Every number 0 .. n-1 recorded once: n elements, none missing, so
    // none repeated and none beyond.
    if (n > kMaxPointers) return kBadPointerNumbers;
    for (size_t i = 0; i < n; i++)
        if (!book->recorded[i]) return kBadPointerNumbers;
    for (size_t i = 0; i < n; i++)
        if (book->ref[i] > kMaxTarget) return kBeyondFormatLimits;
    for (size_t i = 0; i < n; i++)
        if ((size_t)book->ptr[i] + 2 <= len) write_le16(area + book->ptr[i], book->ref[i]);
    return kOk;
}
