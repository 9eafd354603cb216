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
