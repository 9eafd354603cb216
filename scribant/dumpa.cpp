#include <cstdlib>

#include "dumper.h"
#include "result.h"
#include "script_block.h"
#include "script_layout.h"
#include "state.h"
#include "templates.h"

namespace {

int analyse(const ScriptBlock* b, TargetList* t) {
    const unsigned char* text = b->data + b->textStart;
    for (size_t k = 0; k < b->stanzas; k++) {
        size_t start, end;
        block_extent(b, k, &start, &end);
        int r = VEST_analisiTesto(text, b->textLen, start, end, t);
        if (r != kOk) return r;
    }
    targets_index(t);
    return kOk;
}

void write_summary(TextSink* log) {
    sink_puts(log, "Operatori sconosciuti:");
    for (int c = 0x03; c <= 0x1E; c++)
        if ((c <= 0x19 || c >= 0x1C) && op_usati[c]) sink_printf(log, " %.2X", c);
    sink_puts(log, "\nCodici non visualizabili usati:");
    for (int c = 0x8C; c <= 0xFF; c++)
        if (op_usati[c]) sink_printf(log, " %.2X", c);
    sink_puts(log, "\n");
}

// The two output texts; their buffers are large, so they live on the heap.
struct Sinks {
    TextSink dump;
    TextSink log;
};

int dump_block(const ScriptBlock* b, const TargetList* t, Sinks* s) {
    const unsigned char* text = b->data + b->textStart;
    sink_puts(&s->log, "Scribant 0.1b9 - Opcode sospetti:\n");
    const unsigned char n[2] = {(unsigned char)(b->stanzas >> 8), (unsigned char)(b->stanzas & 0xFF)};
    char root[kMaxElementText];
    sink_write(&s->dump, root, fill_template(kRootTemplate, n, root));
    for (size_t k = 0; k < b->stanzas && !s->dump.failed && !s->log.failed; k++) {
        size_t start, end;
        block_extent(b, k, &start, &end);
        VEST_dumpaTesto(&s->dump, &s->log, text, b->textLen, start, end, block_entry(b, k), t);
    }
    sink_puts(&s->dump, kRootEnd);
    write_summary(&s->log);
    if (!sink_flush(&s->dump)) return kDumpWriteFailed;
    if (!sink_flush(&s->log)) return kLogWriteFailed;
    return kOk;
}

}  // namespace

int VEST_dumpa(FILE* script, FILE* dump) {
    ScriptBlock b;
    int r = block_read(script, &b);
    if (r != kOk) return r;
    if (b.stanzas > kMaxStanzas) {
        block_free(&b);
        return kTooManyStanzas;
    }
    TargetList t;
    Sinks* s = static_cast<Sinks*>(malloc(sizeof(Sinks)));
    r = s == nullptr ? kAllocFailed : targets_alloc(&t);
    if (r == kOk) {
        r = analyse(&b, &t);
        if (r == kOk) {
            sink_open(&s->dump, dump);
            sink_open(&s->log, logs);
            r = dump_block(&b, &t, s);
        }
        targets_free(&t);
    }
    free(s);
    block_free(&b);
    return r;
}
