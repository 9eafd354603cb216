// A dump text or log being written: collects small pieces and hands them on
// in large ones, each line feed stored as CR LF, either to a file through
// the platform's text writer or to a string in memory.  The first failed
// write is kept, so the caller checks once instead of after every piece.
#ifndef SCRIBANT_TEXT_SINK_H
#define SCRIBANT_TEXT_SINK_H

#include <cstddef>
#include <cstdio>
#include <string>

struct TextSink {
    FILE* f;
    std::string* str;
    bool failed;
    size_t used;
    char buf[16384];
};

void sink_open_file(TextSink* s, FILE* f);
void sink_open_string(TextSink* s, std::string* str);
void sink_write(TextSink* s, const char* p, size_t n);
void sink_puts(TextSink* s, const char* p);
void sink_printf(TextSink* s, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Hands the rest on (a file is flushed and closed by its owner).
// @return true when every piece got there.
bool sink_flush(TextSink* s);

#endif
