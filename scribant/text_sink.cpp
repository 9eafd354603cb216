#include "text_sink.h"

#include <cstdarg>
#include <cstring>

#include "platform.h"

void sink_open(TextSink* s, FILE* f) {
    s->f = f;
    s->failed = false;
    s->used = 0;
}

bool sink_flush(TextSink* s) {
    if (s->used > 0 && !s->failed && text_write(s->f, s->buf, s->used) != 0) s->failed = true;
    s->used = 0;
    return !s->failed;
}

void sink_write(TextSink* s, const char* p, size_t n) {
    if (s->failed) return;
    if (n > sizeof s->buf - s->used) {
        sink_flush(s);
        if (n > sizeof s->buf) {
            if (!s->failed && text_write(s->f, p, n) != 0) s->failed = true;
            return;
        }
    }
    memcpy(s->buf + s->used, p, n);
    s->used += n;
}

void sink_puts(TextSink* s, const char* p) { sink_write(s, p, strlen(p)); }

void sink_printf(TextSink* s, const char* fmt, ...) {
    char line[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= sizeof line) {
        s->failed = true;
        return;
    }
    sink_write(s, line, (size_t)n);
}
