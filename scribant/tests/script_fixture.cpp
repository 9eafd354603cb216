#include "script_fixture.h"

#include <unistd.h>

#include <cstdio>

#include "dumper.h"
#include "files.h"
#include "inserter.h"
#include "platform.h"
#include "state.h"

namespace st {

std::string block_of(const std::vector<Stanza>& stanzas) {
    std::vector<Entry> entries;
    std::string text;
    for (const Stanza& s : stanzas) {
        entries.push_back({s.label0, s.label1, (uint16_t)(text.size() / 8)});
        text += s.bytes;
        text.resize((text.size() + 7) / 8 * 8, '\0');
    }
    return raw_block(entries, text);
}

std::string raw_block(const std::vector<Entry>& entries, const std::string& text) {
    std::string b(4 + 4 * entries.size() + 4, '\0');
    vt::put_le32(b, 0, (uint32_t)b.size());
    for (size_t k = 0; k < entries.size(); k++) {
        b[4 + 4 * k] = (char)entries[k].label0;
        b[5 + 4 * k] = (char)entries[k].label1;
        vt::put_le16(b, 6 + 4 * k, entries[k].start);
    }
    vt::put_le32(b, b.size() - 4, 0xFFFFFFFFu);
    return b + text;
}

std::string script_of(const std::string& block, const std::string& tail, const std::vector<int>& zeroWords) {
    std::string f(kHeaderSize, '\x5A');
    vt::put_le32(f, 120, (uint32_t)block.size());
    vt::put_le32(f, 124, kHeaderSize);
    for (int k = 0; k < 10; k++) vt::put_le32(f, 132 + 8 * k, 1000 + 8 * k);
    for (int k : zeroWords) vt::put_le32(f, 132 + 8 * k, 0);
    vt::put_le32(f, 232, 77);
    return f + block + tail;
}

std::string capture_stdout(void (*fn)(void*), void* arg) {
    vt::ScratchDir d;
    fflush(stdout);
    int saved = dup(1);
    FILE* f = fopen(d.path("console").c_str(), "wb");
    dup2(fileno(f), 1);
    fn(arg);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(f);
    return vt::read_file(d.path("console"));
}

namespace {

struct DumpArgs {
    FILE* in;
    FILE* out;
    int result;
};

struct InsertArgs {
    FILE* in;
    std::string dest;
    int result;
};

}  // namespace

DumpRun dump(const std::string& scriptFile) {
    vt::ScratchDir d;
    vt::write_file(d.path("s.dat"), scriptFile);
    scribant_reset_state();
    DumpArgs a{fopen(d.path("s.dat").c_str(), "rb"), fopen(d.path("s.txt").c_str(), "wb"), 0};
    logs = fopen(d.path("s.dat.log").c_str(), "wb");
    std::string console = capture_stdout(
        [](void* p) {
            DumpArgs* a = static_cast<DumpArgs*>(p);
            a->result = VEST_dumpa(a->in, a->out);
        },
        &a);
    fclose(a.in);
    plat_fclose(a.out);
    plat_fclose(logs);
    logs = nullptr;
    return DumpRun{a.result, vt::read_file(d.path("s.txt")), vt::read_file(d.path("s.dat.log")), console};
}

InsertRun insert(const std::string& dumpText, const std::string& scriptFile, long failWritesAfter) {
    vt::ScratchDir d;
    vt::write_file(d.path("s.txt"), dumpText);
    vt::write_file(d.path("s.dat"), scriptFile);
    scribant_reset_state();
    InsertArgs a{fopen(d.path("s.txt").c_str(), "rb"), d.path("s.dat"), 0};
    plat_fail_writes_after(failWritesAfter);
    std::string console = capture_stdout(
        [](void* p) {
            InsertArgs* a = static_cast<InsertArgs*>(p);
            a->result = VEST_inserisci(a->in, a->dest.c_str());
        },
        &a);
    plat_fail_writes_after(-1);
    fclose(a.in);
    return InsertRun{a.result, vt::read_file(d.path("s.dat")), console, d.list()};
}

}  // namespace st
