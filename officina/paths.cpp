#include "paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "file_io.h"
#include "work_limits.h"
#include "platform.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

fs::path absolute_normal(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::weakly_canonical(fs::absolute(fs::u8path(p), ec), ec);
    return a.lexically_normal();
}

// Whether inner is outer or lies below it.
bool is_within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Why an entry of the origin is neither a file nor a folder.
std::string not_a_file(const fs::directory_entry& e) {
    std::error_code ec;
    if (e.is_symlink(ec)) return "è un collegamento a qualcosa che non c'è";
    if (e.is_fifo(ec)) return "è una FIFO, non un file";
    if (e.is_socket(ec)) return "è un socket, non un file";
    return "è un dispositivo o un file speciale, non un file";
}

// The files and empty folders below dir (rel from the origin), linked
// folders followed like linked files; chain holds the folders from the
// origin down to dir, so that a link back to one of them is refused instead
// of read forever.  @return "", "?" for a folder that cannot be read, or a
// message.
std::string list_folder(const fs::path& dir, const std::string& rel, std::vector<PlatIdentity>* chain,
                        std::vector<std::string>* files, std::vector<std::string>* empty_folders,
                        std::vector<std::string>* skipped) {
    PlatIdentity id;
    if (plat_file_identity(plat_name_from_utf8(dir.u8string()).c_str(), &id) != 0) return "?";
    for (const PlatIdentity& up : *chain)
        if (up == id) return "La cartella " + rel + " dell'origine è un collegamento a una cartella che la contiene";
    chain->push_back(id);
    std::error_code ec;
    bool empty = true;
    for (fs::directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = join_path(rel, it->path().filename().generic_u8string());
        if (files->size() + empty_folders->size() >= (size_t)kMaxNodes)
            return "Troppi file nell'origine: oltre " + std::to_string(kMaxNodes);
        // Only the kind is asked: a FIFO opened for reading would wait forever.
        if (it->is_regular_file(ec)) files->push_back(name);
        else if (it->is_directory(ec)) {
            std::string e = list_folder(it->path(), name, chain, files, empty_folders, skipped);
            if (!e.empty()) return e;
        } else {
            skipped->push_back(name + ": non aperto, " + not_a_file(*it));
            continue;
        }
        empty = false;
    }
    chain->pop_back();
    if (ec) return "?";
    if (empty && !rel.empty()) empty_folders->push_back(rel);
    return "";
}

}  // namespace

std::string list_origin(const std::string& origin, const std::string& work, std::vector<std::string>* files,
                        std::vector<std::string>* empty_folders, bool* single, std::vector<std::string>* skipped) {
    files->clear();
    empty_folders->clear();
    skipped->clear();
    std::error_code ec;
    fs::path root = fs::u8path(origin);
    fs::file_status st = fs::status(root, ec);
    if (ec || !fs::exists(st)) return "Impossibile aprire " + origin;
    fs::path o = absolute_normal(origin), w = absolute_normal(work);
    if (is_within(w, o) || is_within(o, w)) return "La cartella di lavoro e l'origine non possono stare una dentro l'altra";
    if (fs::is_regular_file(st)) {
        *single = true;
        files->push_back(root.filename().u8string());
        return "";
    }
    if (!fs::is_directory(st)) return origin + " non è un file o una cartella";
    *single = false;
    std::vector<PlatIdentity> chain;
    std::string err = list_folder(root, "", &chain, files, empty_folders, skipped);
    if (err == "?") return "Impossibile leggere la cartella " + origin;
    if (!err.empty()) return err;
    std::sort(files->begin(), files->end());
    std::sort(empty_folders->begin(), empty_folders->end());
    std::sort(skipped->begin(), skipped->end());
    return "";
}

std::string check_destination(const std::string& work, const std::string& dest, const std::string& origin) {
    fs::path w = absolute_normal(work), d = absolute_normal(dest);
    if (is_within(d, w) || is_within(w, d)) return "La destinazione e la cartella di lavoro non possono stare una dentro l'altra";
    if (!origin.empty() && absolute_normal(origin) == d) return "La destinazione coincide con l'origine dei file";
    return "";
}

uint64_t file_size_of(const std::string& path) {
    std::error_code ec;
    uintmax_t s = fs::file_size(fs::u8path(path), ec);
    return ec ? 0 : (uint64_t)s;
}

std::string check_outside_origin(const std::string& dest, const std::string& origin) {
    if (!origin.empty() && is_within(absolute_normal(dest), absolute_normal(origin)))
        return "La cartella " + dest + " sta nell'origine dei file, che non viene mai scritta";
    return "";
}

bool is_plain_relative(const std::string& path) {
    if (path.empty() || path.find_first_of("\\:") != std::string::npos) return false;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = slash + 1;
    }
    return true;
}
