// Collects what a worker prints to its report: pass collect as the
// worker's report function, then read reported().
#ifndef VEST_TEST_REPORT_CAPTURE_H
#define VEST_TEST_REPORT_CAPTURE_H

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vt {

inline std::string& reported() {
    static std::string text;
    return text;
}

inline int collect(const char* fmt, ...) {
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    reported() += line;
    return n;
}

}  // namespace vt

#endif
