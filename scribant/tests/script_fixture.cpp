#include "script_fixture.h"

#include <cstdio>
#include <memory>

#include "dumper.h"
#include "files.h"
#include "inserter.h"
#include "platform.h"
#include "report_text.h"
#include "result.h"
#include "script_output.h"
#include "text_sink.h"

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

namespace {

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

DumpRun dump(const std::string& scriptFile) {
    DumpRun r{0, "", "", ""};
    Report report = vt::report_into(&r.console);
    std::unique_ptr<TextSink> text(new TextSink), log(new TextSink);
    sink_open_string(text.get(), &r.text);
    sink_open_string(log.get(), &r.log);
    r.result = VEST_dumpa(bytes_of(scriptFile), scriptFile.size(), text.get(), log.get(), &report);
    return r;
}

InsertRun insert(const std::string& dumpText, const std::string& scriptFile, long failWritesAfter) {
    vt::ScratchDir d;
    vt::write_file(d.path("s.txt"), dumpText);
    vt::write_file(d.path("s.dat"), scriptFile);
    InsertRun r{0, "", "", {}};
    Report report = vt::report_into(&r.console);
    std::vector<unsigned char> out;
    r.result = VEST_inserisci(bytes_of(dumpText), dumpText.size(), bytes_of(scriptFile), scriptFile.size(), &out,
                              &report);
    plat_fail_writes_after(failWritesAfter);
    if (r.result == kOk) r.result = write_script_file(d.path("s.dat").c_str(), out.data(), out.size());
    plat_fail_writes_after(-1);
    r.file = vt::read_file(d.path("s.dat"));
    r.files = d.list();
    return r;
}

}  // namespace st
