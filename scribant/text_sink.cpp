#include "text_sink.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "platform.h"

namespace {

bool append_crlf(std::string* str, const char* p, size_t n) {
    try {
        for (size_t i = 0; i < n; i++) {
            if (p[i] == '\n') str->push_back('\r');
            str->push_back(p[i]);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool hand_on(TextSink* s, const char* p, size_t n) {
    if (s->str != nullptr) return append_crlf(s->str, p, n);
    return text_write(s->f, p, n) == 0;
}

void open(TextSink* s, FILE* f, std::string* str) {
    s->f = f;
    s->str = str;
    s->failed = false;
    s->used = 0;
}

}  // namespace

void sink_open_file(TextSink* s, FILE* f) { open(s, f, nullptr); }
void sink_open_string(TextSink* s, std::string* str) { open(s, nullptr, str); }

bool sink_flush(TextSink* s) {
    if (s->used > 0 && !s->failed && !hand_on(s, s->buf, s->used)) s->failed = true;
    s->used = 0;
    return !s->failed;
}

void sink_write(TextSink* s, const char* p, size_t n) {
    if (s->failed) return;
    if (n > sizeof s->buf - s->used) {
        sink_flush(s);
        if (n > sizeof s->buf) {
            if (!s->failed && !hand_on(s, p, n)) s->failed = true;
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
