#include "check_list.h"

#include <cstdarg>
#include <cstdio>

#include "platform.h"

namespace demo {

bool CheckList::check(bool ok, const char* fmt, ...) {
    char what[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(what, sizeof what, fmt, ap);
    va_end(ap);
    con_printf("  %-8s%s\n", ok ? "ok" : "FAILED", what);
    total_++;
    if (!ok) failures_++;
    return ok;
}

}  // namespace demo
