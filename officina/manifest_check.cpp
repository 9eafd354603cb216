#include "manifest_check.h"

#include <cctype>
#include <map>
#include <set>

#include "container_kind.h"
#include "editable_form.h"
#include "file_io.h"
#include "hidden_copies.h"
#include "work_limits.h"
#include "names.h"
#include "parallel.h"
#include "paths.h"
#include "platform.h"
#include "record.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

bool is_hash(const std::string& h) {
    if (h.size() != 32) return false;
    for (char c : h)
        if (!isxdigit((unsigned char)c)) return false;
    return true;
}

// The workbench's own names at the top of the work folder.
bool reserved_top(const std::string& path) {
    std::string first = lower(path.substr(0, path.find('/')));
    return first == kManifestName || first.compare(0, 9, ".officina") == 0;
}

class Checker {
public:
    explicit Checker(const std::string& work) : work_(work) {}
    std::string node(const Node& n, int depth);
    // Nodes found sound elsewhere, counted as if checked here.
    void count(long nodes) { nodes_ += nodes; }
    long nodes() const { return nodes_; }
    // Set when the fault found is a hidden copy edited by hand, not the manifest's.
    const std::string& edited_copy() const { return edited_copy_; }

private:
    std::string container(const Node& n);
    std::string work_;
    std::string edited_copy_;
    long nodes_ = 0;
};

std::string Checker::node(const Node& n, int depth) {
    if (++nodes_ > kMaxNodes) return n.path + ": troppi file e membri";
    if (!is_hash(n.hash)) return n.path + ": hash non valido";
    if (n.kind == NodeKind::kFile) {
        if (!n.members.empty()) return n.path + ": un file semplice non ha membri";
        if (n.form == FormKind::kNone) return "";
        if (!is_hash(n.form_hash)) return n.path + ": hash della forma non valido";
        const EditableForm& form = *form_of(n.form);
        if (n.compressed && !form.compressible) return n.path + ": solo un testo può essere compresso";
        if (n.has_palette && !form.palette) return n.path + ": solo una texture ha una tavolozza";
        if (!n.palette_hash.empty() && (!n.has_palette || !is_hash(n.palette_hash)))
            return n.path + ": hash della tavolozza non valido";
        return "";
    }
    if (n.form != FormKind::kNone) return n.path + ": un contenitore non ha una forma modificabile";
    if (!n.skeleton_hash.empty() && !is_hash(n.skeleton_hash)) return n.path + ": hash dello scheletro non valido";
    if (depth >= kMaxDepth) return n.path + ": contenitori annidati troppo in profondità";
    if (n.members.size() > kMaxMembers) return n.path + ": troppi membri";
    for (const Node& m : n.members) {
        if (m.name.find('/') != std::string::npos || !safe_relative_path(m.name) || m.path != n.path + "/" + m.name) return n.path + ": nome di membro non valido";
        if (m.size > kMaxFileSize) return m.path + ": dimensione non valida";
        std::string e = node(m, depth + 1);
        if (!e.empty()) return e;
    }
    return container(n);
}

// The numbers that place the members and the skeleton, against each other
// and against the skeleton on disk: the kind's to say.
std::string Checker::container(const Node& n) {
    uint64_t skeleton = file_size_of(join_path(work_, skeleton_store(n.path)));
    std::string e = container_kind(n.kind)->check(n, skeleton);
    // A skeleton made longer or shorter by hand is named as the edit it is.
    bool edited = false;
    if (!e.empty()) {
        std::string copy = hidden_copy_check(work_, n, &edited);
        if (edited) edited_copy_ = copy;
    }
    return e;
}

}  // namespace

std::string manifest_check(const WorkTree& t, const std::string& work, Pool& pool, std::vector<CaseTwin>* twins) {
    const std::string where = std::string(kManifestName) + ": ";
    if (t.single_file && t.files.size() != 1) return where + "un'origine di un solo file ha un solo file";
    // Every place a file takes, and every folder above one, by the name
    // a system that ignores letter case sees.
    std::set<std::string> files, folders, game_files, game_folders;
    std::map<std::string, std::string> game_lower;  // lower case -> the first such name
    // Each file's own nodes on all cores first; the one that fails, or
    // takes the count past the bound, is checked again in order below, so
    // the message is the one a check in order finds.
    struct Own {
        std::string failure;
        long nodes = 0;
    };
    std::vector<Own> own(t.files.size());
    for_each_index(pool, t.files.size(), [&](size_t i) {
        Checker c(work);
        own[i].failure = c.node(t.files[i], 0);
        own[i].nodes = c.nodes();
    });
    Checker check(work);
    for (size_t i = 0; i < t.files.size(); i++) {
        const Node& n = t.files[i];
        if (!safe_relative_path(n.path) || reserved_top(n.path)) return where + n.path + ": percorso non valido";
        if (!files.insert(lower(n.path)).second) return where + n.path + ": file ripetuto";
        for (size_t s = n.path.find('/'); s != std::string::npos; s = n.path.find('/', s + 1))
            folders.insert(lower(n.path.substr(0, s)));
        // The game's own path, where the rebuild writes the file.
        if (!safe_relative_path(n.name) || lower(n.name) == kRecordName || (t.single_file && n.name.find('/') != std::string::npos))
            return where + n.path + ": nome nel gioco non valido";
        // The game's names are as its system holds them: A.BIN and a.bin are
        // two, which only a system that tells them apart can write.
        auto was = game_lower.emplace(lower(n.name), n.name);
        if (!was.second) {
            CaseTwin twin = {n.name, was.first->second};
            if (twin.other == twin.name) return where + n.name + ": file ripetuto";
            if (plat_same_name(twin.other.c_str(), twin.name.c_str())) return where + case_twin_message(twin);
            if (twins != nullptr) twins->push_back(twin);
        }
        game_files.insert(n.name);
        for (size_t s = n.name.find('/'); s != std::string::npos; s = n.name.find('/', s + 1))
            game_folders.insert(n.name.substr(0, s));
        if (own[i].failure.empty() && check.nodes() + own[i].nodes <= kMaxNodes) {
            check.count(own[i].nodes);
            continue;
        }
        std::string e = check.node(n, 0);
        if (!e.empty()) return check.edited_copy().empty() ? where + e : check.edited_copy();
    }
    for (const Node& n : t.files)
        if (folders.count(lower(n.path)) != 0 || game_folders.count(n.name) != 0)
            return where + n.path + ": file e cartella di un nome";
    for (const std::string& f : t.empty_folders)
        if (!safe_relative_path(f) || lower(f) == kRecordName || game_files.count(f) != 0)
            return where + "cartelle_vuote: " + f + ": percorso non valido";
    return "";
}
