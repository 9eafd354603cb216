#include "paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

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

}  // namespace

std::string list_origin(const std::string& origin, const std::string& work, std::vector<std::string>* files,
                        std::vector<std::string>* empty_folders, bool* single) {
    files->clear();
    empty_folders->clear();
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
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) return "Impossibile leggere la cartella " + origin;
    for (; it != end; it.increment(ec)) {
        if (ec) return "Impossibile leggere la cartella " + origin;
        std::string rel = it->path().lexically_relative(root).generic_u8string();
        if (it->is_regular_file(ec)) files->push_back(rel);
        else if (it->is_directory(ec) && fs::is_empty(it->path(), ec) && !ec) empty_folders->push_back(rel);
    }
    std::sort(files->begin(), files->end());
    std::sort(empty_folders->begin(), empty_folders->end());
    for (const std::vector<std::string>* list : {files, empty_folders})
        for (const std::string& f : *list)
            if (f == kManifestName || f.compare(0, strlen(kHiddenDir), kHiddenDir) == 0)
                return "L'origine contiene " + f + ", un nome riservato alla cartella di lavoro";
    return "";
}

std::string prepare_work_folder(const std::string& work) {
    std::error_code ec;
    fs::path w = fs::u8path(work);
    if (fs::exists(w, ec)) {
        if (!fs::is_directory(w, ec)) return work + " esiste e non è una cartella";
        if (fs::directory_iterator(w, ec) != fs::directory_iterator()) return "La cartella di lavoro " + work + " non è vuota";
    }
    fs::create_directories(w, ec);
    if (ec) return "Impossibile creare la cartella " + work;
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
