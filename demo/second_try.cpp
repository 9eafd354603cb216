#include "second_try.h"

#include <filesystem>
#include <map>

#include "file_io.h"
#include "platform.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFresh = "tradotto di nuovo";  // the same work rebuilt into a new folder
constexpr const char* kRecord = ".officina-ricostruzione.json";

// Words put at the start of the first text of a dump text.
bool addWords(const std::string& path, const std::string& words) {
    Bytes b;
    if (!readFile(path, b)) return false;
    std::string t(b.begin(), b.end());
    size_t at = t.find("<text>");
    if (at == std::string::npos) return false;
    at += 6;
    while (at < t.size() && (t[at] == '\r' || t[at] == '\n')) at++;
    t.insert(at, words);
    return writeFile(path, Bytes(t.begin(), t.end()));
}

std::map<std::string, fs::file_time_type> times(const std::string& root) {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    for (const std::string& f : filesBelow(root)) out[f] = fs::last_write_time(fs::path(root) / f, ec);
    return out;
}

}  // namespace

bool secondTry(Road& r) {
    heading("8. One more fix, rebuilt into the folder rebuilt before");
    const ScriptPlace& inn = kScriptPlaces[2];
    const std::string text = sub(kWork, inn.text);
    if (!r.checks.check(addWords(r.at(text), "Ancora una cosa: "), "a line of %s changed", text.c_str())) return false;
    const auto before = times(r.at(kOut));
    if (!r.run("Officina", {"ricostruisci", kWork, kOut})) return false;
    const auto after = times(r.at(kOut));
    size_t kept = 0;
    for (const auto& f : after) {
        if (f.first == inn.archive || f.first == kRecord) continue;
        auto was = before.find(f.first);
        if (was != before.end() && was->second == f.second) kept++;
        else r.checks.check(false, "%s is the file written before", sub(kOut, f.first).c_str());
    }
    r.checks.check(after.size() == before.size() && kept + 2 == after.size(),
                   "only %s written again: the other %zu files of %s are the files written before", inn.archive, kept, kOut);
    // The same work into a new folder: the folder brought up to date holds
    // the same bytes.
    if (!r.run("Officina", {"ricostruisci", kWork, kFresh, "-q"})) return false;
    std::vector<std::string> updated = filesBelow(r.at(kOut)), fresh = filesBelow(r.at(kFresh));
    size_t same = 0;
    for (const std::string& f : fresh) {
        Bytes a, b;
        if (f == kRecord || (readFile(r.at(sub(kOut, f)), a) && readFile(r.at(sub(kFresh, f)), b) && a == b)) same++;
        else r.checks.check(false, "%s is %s byte for byte", sub(kOut, f).c_str(), sub(kFresh, f).c_str());
    }
    r.checks.check(updated == fresh && same == fresh.size(), "%s holds the bytes of a rebuild into a new folder (%zu files)",
                   kOut, fresh.size());
    return true;
}

}  // namespace demo
