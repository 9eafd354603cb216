// A text file being written: collects small pieces and hands them to the
// platform's text writer in large ones.  The first failed write is kept, so
// the caller checks once instead of after every piece.
#ifndef SCRIBANT_TEXT_SINK_H
#define SCRIBANT_TEXT_SINK_H

#include <cstddef>
#include <cstdio>

struct TextSink {
    FILE* f;
    bool failed;
    size_t used;
    char buf[16384];
};

void sink_open(TextSink* s, FILE* f);
void sink_write(TextSink* s, const char* p, size_t n);
void sink_puts(TextSink* s, const char* p);
void sink_printf(TextSink* s, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Hands the rest to the stream (it is flushed and closed by its owner).
// @return true when every piece reached the stream.
bool sink_flush(TextSink* s);

#endif
