#include "road_state.h"

#include "dump_edit.h"
#include "platform.h"
#include "run_program.h"

namespace demo {

const ScriptPlace kScriptPlaces[3] = {
    {"gate", "scene/events.afs/gate.l62c.txt", kEventsArchive, {kGateMember}},
    {"forest", "data/world.afs/002.afs/001.l62c.txt", kWorldArchive, {kInnerMember, kForestMember}},
    {"inn", "data/voices.afs/151.l62c.txt", kVoicesArchive, {kInnMember}},
};

int Road::status(const char* program, const std::vector<std::string>& args) {
    int s = runProgram(bin, program, args, work);
    if (s < 0) con_printf("FAILED: %s could not be run from %s\n", program, bin.c_str());
    return s;
}

bool Road::run(const char* program, const std::vector<std::string>& args) {
    int s = status(program, args);
    if (s > 0) con_printf("FAILED: %s ended with exit status %d\n", program, s);
    if (s != 0) failedSteps++;
    return s == 0;
}

const Bytes& Road::original(const std::string& path) const {
    static const Bytes kNone;
    for (const GameFile& f : game)
        if (f.path == path) return f.bytes;
    return kNone;
}

std::string sub(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::string memberFile(size_t i) {
    std::string s = std::to_string(i + 1);
    return s.size() < 2 ? "0" + s : s;
}

void heading(const char* title) { con_printf("\n== %s\n", title); }

void show(const std::string& utf8) {
    size_t from = 0;
    while (from < utf8.size()) {
        size_t nl = utf8.find('\n', from);
        if (nl == std::string::npos) nl = utf8.size();
        con_printf("    | %s\n", utf8.substr(from, nl - from).c_str());
        from = nl + 1;
    }
}

std::string firstStanza(const std::string& dump) {
    std::vector<size_t> ends = stanzaEnds(dump);
    return ends.empty() ? dump : dump.substr(0, ends[0] + std::string("\n</stanza>").size());
}

}  // namespace demo
