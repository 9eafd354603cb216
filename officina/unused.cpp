#include "unused.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "glossary.h"

namespace fs = std::filesystem;

namespace {

void expected(const Node& n, std::set<std::string>* files) {
    if (n.kind != NodeKind::kFile) {
        for (const Node& m : n.members) expected(m, files);
        return;
    }
    files->insert(n.form == FormKind::kNone ? n.path : n.path + form_suffix(n.form));
}

}  // namespace

std::vector<std::string> unused_files(const std::string& work, const WorkTree& t) {
    std::set<std::string> wanted;
    for (const Node& n : t.files) expected(n, &wanted);
    std::vector<std::string> out;
    std::error_code ec;
    fs::path root = fs::u8path(work);
    // Every path below begins with the root's: cut it off rather than take
    // each one apart.
    const std::string prefix = (root / "").generic_u8string();
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string rel = it->path().generic_u8string();
        if (rel.compare(0, prefix.size(), prefix) == 0) rel.erase(0, prefix.size());
        else rel = it->path().lexically_relative(root).generic_u8string();
        if (it.depth() == 0 && (rel == kManifestName || rel == kHiddenDir || rel == kGlossaryName)) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory(ec) && wanted.count(rel) == 0) out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string unused_message(const std::string& path) {
    return path + ": file non usato: non corrisponde a nessun file del gioco";
}
