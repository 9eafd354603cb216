#include "script_bytes.h"

#include <memory>
#include <new>

#include "dumper.h"
#include "inserter.h"
#include "result.h"
#include "text_sink.h"

namespace {

// The sinks' buffers are large, so they live on the heap.
struct DumpSinks {
    TextSink dump;
    TextSink log;
};

}  // namespace

int scribant_dump_bytes(const unsigned char* script, size_t n, std::string* dump, std::string* log) {
    dump->clear();
    log->clear();
    std::unique_ptr<DumpSinks> s(new (std::nothrow) DumpSinks);
    if (!s) return kAllocFailed;
    sink_open_string(&s->dump, dump);
    sink_open_string(&s->log, log);
    int r = VEST_dumpa(script, n, &s->dump, &s->log, nullptr);
    // What did not fit in memory stands for a write that failed.
    return r == kDumpWriteFailed || r == kLogWriteFailed ? kAllocFailed : r;
}

int scribant_insert_bytes(const unsigned char* dump, size_t dn, const unsigned char* script, size_t sn,
                          std::vector<unsigned char>* out, const Report* report) {
    out->clear();
    return VEST_inserisci(dump, dn, script, sn, out, report);
}
