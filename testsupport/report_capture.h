// A report that keeps what a worker prints to it, one per call: pass
// report() to the worker, then read text().
#ifndef VEST_TEST_REPORT_CAPTURE_H
#define VEST_TEST_REPORT_CAPTURE_H

#include <cstdarg>
#include <cstdio>
#include <string>

#include "vest/report.h"

namespace vt {

class ReportCollector {
public:
    ReportCollector() : report_{&ReportCollector::append, this} {}
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    const Report* report() const { return &report_; }
    const std::string& text() const { return text_; }

private:
    static int append(void* ctx, const char* fmt, va_list ap) {
        va_list again;
        va_copy(again, ap);
        int n = vsnprintf(nullptr, 0, fmt, ap);
        if (n > 0) {
            std::string line((size_t)n + 1, '\0');
            vsnprintf(&line[0], line.size(), fmt, again);
            line.resize((size_t)n);
            static_cast<ReportCollector*>(ctx)->text_ += line;
        }
        va_end(again);
        return n;
    }

    std::string text_;
    Report report_;
};

}  // namespace vt

#endif
