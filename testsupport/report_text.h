// A worker's report collected as text, for the worker's own call only (no
// shared buffer, so tests of several calls at once each keep their lines).
#ifndef VEST_TEST_REPORT_TEXT_H
#define VEST_TEST_REPORT_TEXT_H

#include <cstdarg>
#include <cstdio>
#include <string>

#include "vest/report.h"

namespace vt {

// A report that appends what it is given to *into.
inline Report report_into(std::string* into) {
    auto print = [](void* ctx, const char* fmt, va_list ap) {
        char line[512];
        int n = vsnprintf(line, sizeof line, fmt, ap);
        *static_cast<std::string*>(ctx) += line;
        return n;
    };
    return Report{print, into};
}

}  // namespace vt

#endif
