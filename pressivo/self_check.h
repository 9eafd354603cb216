// The compressor's check on itself: a search that coded a copy past the
// end of the source would show here.  A correct search never triggers it;
// it reports and changes no result.
#ifndef PRESSIVO_SELF_CHECK_H
#define PRESSIVO_SELF_CHECK_H

#include <cstddef>

#include "vest/report.h"

inline void report_overrun(size_t pos, size_t n, const Report* report) {
    if (pos == n) return;
    report_printf(report,
                  "Errore! Credo proprio di aver sbagliato qualcosa nell'algoritmo senza\n"
                  "accorgermene (non ho mai ottenuto questo errore)!\n");
}

#endif
