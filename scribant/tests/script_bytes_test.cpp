// The operations on bytes in memory: what a program running several at once
// gets is what each gives alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_once.h"
#include "files.h"
#include "report_text.h"
#include "result.h"
#include "script_bytes.h"
#include "script_fixture.h"

namespace {

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

struct Job {
    std::string script;  // dumped, and the file the edited dump goes into
    std::string edited;  // a dump text, as on disk
};

struct Outcome {
    int dumpResult = -100, insertResult = -100;
    std::string dump, log, console;
    std::vector<unsigned char> file;
    bool operator==(const Outcome& o) const {
        return dumpResult == o.dumpResult && insertResult == o.insertResult && dump == o.dump && log == o.log &&
               console == o.console && file == o.file;
    }
};

Outcome run(const Job& j) {
    Outcome o;
    o.dumpResult = scribant_dump_bytes(bytes_of(j.script), j.script.size(), &o.dump, &o.log);
    Report report = vt::report_into(&o.console);
    o.insertResult = scribant_insert_bytes(bytes_of(j.edited), j.edited.size(), bytes_of(j.script), j.script.size(),
                                           &o.file, &report);
    return o;
}

// Many pointers, unknown codes and a dump text whose ref marks and ptr
// elements differ in number, so every piece a dump or an insert carries
// from stanza to stanza differs between the two jobs.
Job job(unsigned char code, size_t pointers, const std::string& letter) {
    std::string text;
    for (size_t i = 0; i < pointers; i++) text += vt::bytes({0x03, 0x10, (unsigned char)(8 * i), 0x00}) + letter;
    text += vt::bytes({code, 0x17, 0x33, 0xA0});
    std::vector<st::Stanza> stanzas;
    for (int k = 0; k < 40; k++) stanzas.push_back({(unsigned char)k, code, text});
    Job j;
    j.script = st::script_of(st::block_of(stanzas));
    std::string dump, log;
    EXPECT_EQ(scribant_dump_bytes(bytes_of(j.script), j.script.size(), &dump, &log), kOk);
    j.edited = dump;
    j.edited.replace(j.edited.find("\r\n<ref"), 0, letter + "<" + letter);  // grows, and a character no byte has
    j.edited.erase(j.edited.rfind("\r\n<ref"), 29);
    return j;
}

TEST(ScriptBytes, TwoThreadsAtOnceGetWhatEachGetsAlone) {
    const Job jobs[2] = {job(0x12, 30, "A"), job(0x19, 7, "zz")};
    const Outcome alone[2] = {run(jobs[0]), run(jobs[1])};
    for (const Outcome& o : alone) {
        ASSERT_EQ(o.dumpResult, kOk);
        ASSERT_EQ(o.insertResult, kOk);
        ASSERT_NE(o.console, "");
    }
    ASSERT_NE(alone[0].dump, alone[1].dump);
    ASSERT_NE(alone[0].log, alone[1].log);

    bool same[2] = {true, true};
    auto worker = [&](int k) {
        return [&, k](int) {
            if (!(run(jobs[k]) == alone[k])) same[k] = false;
        };
    };
    vt::rounds_at_once(20, worker(0), worker(1));
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

TEST(ScriptBytes, FailuresKeepWhatTheProgramWouldLeave) {
    std::string dump = "x", log = "y";
    EXPECT_EQ(scribant_dump_bytes(bytes_of("short"), 5, &dump, &log), kFileFailed);
    EXPECT_EQ(dump, "");
    EXPECT_EQ(log, "");
    std::vector<unsigned char> out{1, 2};
    const std::string text = vt::crlf("<vestriaDump version=\"0.1b8\" numStanze=\"0000\">\n</vestriaDump>");
    EXPECT_EQ(scribant_insert_bytes(bytes_of(text), text.size(), bytes_of("s"), 1, &out, nullptr), kNotThisVersion);
    EXPECT_TRUE(out.empty());
}

}  // namespace
