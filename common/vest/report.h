// Where a worker prints its progress lines and the message of a failure.
//
// A report is printf-like and carries a context of the caller's own, so that
// two workers running at once each print to their own place: the programs
// pass the console, tests and the workbench a collector.  A null report, or
// one without a function, prints nothing.
#ifndef VEST_COMMON_REPORT_H
#define VEST_COMMON_REPORT_H

#include <cstdarg>

struct Report {
    int (*vprint)(void* ctx, const char* fmt, va_list ap);
    void* ctx;
};

inline int report_printf(const Report* r, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
inline int report_printf(const Report* r, const char* fmt, ...) {
    if (r == nullptr || r->vprint == nullptr) return 0;
    va_list ap;
    va_start(ap, fmt);
    int n = r->vprint(r->ctx, fmt, ap);
    va_end(ap);
    return n;
}

#endif
