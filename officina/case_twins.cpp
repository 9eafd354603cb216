#include "case_twins.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "destination.h"
#include "file_io.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

// The folder of the game both names are in, spelt alike: where the two
// would meet ("" for the top).
std::string meeting_folder(const CaseTwin& t) {
    size_t end = 0;
    for (size_t i = 0; i < t.name.size() && i < t.other.size() && t.name[i] == t.other[i]; i++)
        if (t.name[i] == '/') end = i;
    return t.name.substr(0, end);
}

// The deepest folder of dest/rel that exists; empty when not even the
// destination does.
std::string deepest_there(const std::string& dest, std::string rel) {
    std::error_code ec;
    for (;;) {
        std::string path = rel.empty() ? dest : join_path(dest, rel);
        if (fs::is_directory(fs::u8path(path), ec)) return path;
        if (rel.empty()) return "";
        size_t slash = rel.rfind('/');
        rel = slash == std::string::npos ? "" : rel.substr(0, slash);
    }
}

}  // namespace

std::string case_twin_message(const CaseTwin& t) {
    return t.name + ": differisce da " + t.other + " solo per maiuscole e minuscole, che qui non si distinguono";
}

std::string destination_case_check(Destination* d, const std::vector<CaseTwin>& twins, CaseProbe probe) {
    if (twins.empty()) return "";
    std::set<std::string> asked;
    std::string err;
    for (const CaseTwin& t : twins) {
        std::string folder = deepest_there(d->root, meeting_folder(t));
        if (folder.empty()) {
            err = destination_folder(d, "");
            if (!err.empty()) break;
            folder = d->root;
        }
        if (!asked.insert(folder).second) continue;
        if (probe(plat_name_from_utf8(folder).c_str()) == 1) {
            err = d->root + ": " + case_twin_message(t);
            break;
        }
    }
    // What was made for the probe goes again: the run writes nothing.
    if (!err.empty()) destination_undo_folders(d);
    return err;
}
