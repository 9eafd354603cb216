// Where a worker prints its progress lines and the message of a failure.
#ifndef ARCOLET_REPORT_H
#define ARCOLET_REPORT_H

// printf-like; the program passes con_printf, tests pass a collector, and a
// null report prints nothing.
using ReportFn = int (*)(const char* fmt, ...);

#endif
