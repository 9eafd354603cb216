// Where the splitter prints its "TIPO SCONOSCIUTO" lines and failures.
#ifndef FENDOLA_REPORT_H
#define FENDOLA_REPORT_H

// printf-like; the program passes con_printf, tests a collector; null
// prints nothing.
using ReportFn = int (*)(const char* fmt, ...);

#endif
