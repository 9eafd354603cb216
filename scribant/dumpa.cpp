#include <new>

#include "dumper.h"
#include "result.h"
#include "script_block.h"
#include "script_layout.h"
#include "templates.h"

namespace {

int analyse(const ScriptBlock* b, TargetList* t, const Report* report) {
    const unsigned char* text = b->data + b->textStart;
    for (size_t k = 0; k < b->stanzas; k++) {
        size_t start, end;
        block_extent(b, k, &start, &end);
        int r = VEST_analisiTesto(text, b->textLen, start, end, t, report);
        if (r != kOk) return r;
    }
    targets_index(t);
    return kOk;
}

void write_summary(TextSink* log, const DumpState* st) {
    sink_puts(log, "Operatori sconosciuti:");
    for (int c = 0x03; c <= 0x1E; c++)
        if ((c <= 0x19 || c >= 0x1C) && st->op_usati[c]) sink_printf(log, " %.2X", c);
    sink_puts(log, "\nCodici non visualizabili usati:");
    for (int c = 0x8C; c <= 0xFF; c++)
        if (st->op_usati[c]) sink_printf(log, " %.2X", c);
    sink_puts(log, "\n");
}

int dump_block(const ScriptBlock* b, const TargetList* t, TextSink* dump, TextSink* log) {
    DumpState st = {};
    const unsigned char* text = b->data + b->textStart;
    sink_puts(log, "Scribant 0.1b9 - Opcode sospetti:\n");
    const unsigned char n[2] = {(unsigned char)(b->stanzas >> 8), (unsigned char)(b->stanzas & 0xFF)};
    char root[kMaxElementText];
    sink_write(dump, root, fill_template(kRootTemplate, n, root));
    for (size_t k = 0; k < b->stanzas && !dump->failed && !log->failed; k++) {
        size_t start, end;
        block_extent(b, k, &start, &end);
        VEST_dumpaTesto(dump, log, text, b->textLen, start, end, block_entry(b, k), t, &st);
    }
    sink_puts(dump, kRootEnd);
    write_summary(log, &st);
    if (!sink_flush(dump)) return kDumpWriteFailed;
    if (!sink_flush(log)) return kLogWriteFailed;
    return kOk;
}

}  // namespace

int VEST_dumpa(const unsigned char* script, size_t n, TextSink* dump, TextSink* log, const Report* report) {
    ScriptBlock b;
    int r = block_view(script, n, &b);
    if (r != kOk) return r;
    if (b.stanzas > kMaxStanzas) return kTooManyStanzas;
    TargetList t;
    r = targets_alloc(&t);
    if (r != kOk) return r;
    r = analyse(&b, &t, report);
    if (r == kOk) r = dump_block(&b, &t, dump, log);
    targets_free(&t);
    return r;
}
