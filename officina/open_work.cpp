// apri: the origin's files taken apart into the work folder.  The tree is
// walked on the pool; a file the first container kind claims becomes a
// folder of its members (container_kind.h), a leaf takes the first
// editable form that holds (editable_form.h).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "budget.h"
#include "container_kind.h"
#include "editable_form.h"
#include "file_io.h"
#include "forms.h"
#include "hash.h"
#include "immagini.h"
#include "work_limits.h"
#include "member_type.h"
#include "names.h"
#include "palettes.h"
#include "paths.h"
#include "platform.h"
#include "pool.h"
#include "run.h"
#include "work_claim.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

// A game file's bytes, in large pages where the system offers them: a
// fresh buffer of megabytes then takes a few page faults instead of one
// per 4 kB, and no byte is written before the file's own.
struct FileBytes {
    unsigned char* data = nullptr;
    size_t size = 0;
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { free(data); }
};
using Buffer = std::shared_ptr<const FileBytes>;

// Reads the whole game file at path.  @return "" or a message naming it.
std::string read_game_file(const std::string& path, FileBytes* out) {
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    long long length = plat_file_length(f);
    std::string err;
    if (length < 0) err = "Impossibile leggere il file " + path;
    else if ((uint64_t)length > kMaxFileSize) err = "Il file " + path + " supera la dimensione massima";
    else if (length > 0 && (out->data = static_cast<unsigned char*>(plat_alloc_large((size_t)length))) == nullptr)
        err = "Errore nell'allocazione della memoria";
    if (err.empty()) {
        out->size = fread(out->data, 1, (size_t)length, f);
        if (out->size != (size_t)length || ferror(f) || fgetc(f) != EOF)
            err = "Il file " + path + " è cambiato durante la lettura";
    }
    fclose(f);
    return err;
}
// The work paths of one folder's files, lower case, kept alive by every task
// that looks.
using Names = std::shared_ptr<const std::set<std::string>>;

struct OpenRun {
    Pool* pool;
    Progress* progress;
    std::string work;
    std::atomic<long> nodes{0};
    std::atomic<long> forms{0};
    std::atomic<long> images{0};
    std::atomic<long> containers{0};  // archives and packs
    std::atomic<long> sequences{0};   // files of resources one after another
    std::mutex mu;
    std::vector<std::string> failures;
    size_t over_limits = 0;  // failures that still leave a usable work folder

    void fail(const std::string& message) {
        std::lock_guard<std::mutex> lock(mu);
        failures.push_back(message);
    }
    // A container past a bound stays one whole file: the work folder still
    // rebuilds it byte for byte, but the run failed to open it.
    void over_limit(Node* node, const std::string& what) {
        node->note = what;
        std::lock_guard<std::mutex> lock(mu);
        failures.push_back(node->path + ": " + what);
        over_limits++;
    }
};

std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = (char)tolower((unsigned char)c);
    return r;
}

// One more file or member; past the bound the run fails, once.
bool count_node(OpenRun& r) {
    long count = ++r.nodes;
    if (count == kMaxNodes + 1) r.fail("Troppi file e membri: oltre " + std::to_string(kMaxNodes));
    return count <= kMaxNodes;
}

// A leaf: its editable form (with the original kept aside), or the bytes
// as they are.
void open_leaf(OpenRun& r, const unsigned char* d, size_t n, Node* node, const Names& siblings, Palette pal) {
    node->hash = hash_bytes(d, n);
    FormProbe probe;
    probe_form(d, n, afs_member_type(d, n), node->name, pal, &probe);
    if (probe.kind != FormKind::kNone && siblings->count(lower(node->path + form_suffix(probe.kind))) != 0) {
        probe.note = "il nome " + node->name + form_suffix(probe.kind) + " è già preso da un altro file";
        probe.kind = FormKind::kNone;
    }
    std::string err;
    if (probe.kind == FormKind::kNone) {
        if (!probe.note.empty()) node->note = probe.note;
        err = write_whole(join_path(r.work, node->path), d, n);
    } else {
        const EditableForm& form = *form_of(probe.kind);
        if (!probe.warning.empty()) r.progress->message("avviso: " + node->path + ": " + probe.warning);
        node->form = probe.kind;
        node->compressed = probe.compressed;
        node->form_hash = hash_bytes(probe.text.data(), probe.text.size());
        err = write_whole(join_path(r.work, node->path + form.suffix), probe.text.data(), probe.text.size());
        if (err.empty()) err = write_whole(join_path(r.work, original_store(node->path)), d, n);
        if (err.empty() && form.keeps_text)
            err = write_whole(join_path(r.work, text_store(node->path)), probe.text.data(), probe.text.size());
        if (err.empty() && form.palette && pal.data != nullptr) {
            node->has_palette = true;
            node->palette_hash = hash_bytes(pal.data, pal.size);
            err = write_whole(join_path(r.work, palette_store(node->path)), pal.data, pal.size);
        }
        (form.image ? r.images : r.forms)++;
    }
    if (!err.empty()) r.fail(err);
    r.progress->bytes_done(n);
}

void open_node(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
               const Names& siblings, Palette pal, int depth);

// The suffix a file's content takes in the work folder: Arcolet's, or none.
std::string type_suffix(int type) { return type == kTypeUnknown ? "" : afs_suffix[type]; }

// A container becomes a folder of its members; what the kind keeps aside
// (the bytes between them, or the whole file) is kept for the rebuild.
void open_container(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
                    const ContainerKind& kind, const Opened& found, int depth) {
    node->kind = kind.kind;
    node->layout = found.layout;
    node->names_pointer = found.names_pointer;
    const Layout& l = node->layout;
    size_t count = l.sizes.size();
    std::vector<std::string> suffixes(count);
    for (size_t i = 0; i < count; i++)
        suffixes[i] = type_suffix(l.sizes[i] > 0 ? afs_member_type(d + l.offsets[i], (size_t)l.sizes[i]) : kTypeUnknown);
    std::vector<std::string> names = member_names(found.stored, suffixes);
    std::vector<size_t> palettes = palette_members(d, l);
    auto folder = std::make_shared<std::set<std::string>>();
    for (const std::string& s : names) folder->insert(lower(node->path + "/" + s));
    Names taken = folder;
    node->members.resize(count);
    std::string err = make_folders(join_path(r.work, node->path));
    if (!err.empty()) {
        r.fail(err);
        return;
    }
    (kind.divided ? r.sequences : r.containers)++;
    if (kind.kept_whole) {
        r.pool->run(g, [&r, buf, d, n, node] {
            node->hash = hash_bytes(d, n);
            node->skeleton_hash = node->hash;
            std::string e = write_whole(join_path(r.work, skeleton_store(node->path)), d, n);
            if (!e.empty()) r.fail(e);
        });
    } else {
        Plan plan;
        layout_plan(l, l.sizes, &plan);
        r.pool->run(g, [&r, buf, d, n, node, plan] {
            node->hash = hash_bytes(d, n);
            std::vector<unsigned char> skeleton;
            uint64_t pos = 0;
            for (const Piece& p : plan.pieces) {
                if (p.type != Piece::kMember) skeleton.insert(skeleton.end(), d + pos, d + pos + p.size);
                pos += p.size;
            }
            node->skeleton_hash = hash_bytes(skeleton.data(), skeleton.size());
            std::string e = write_whole(join_path(r.work, skeleton_store(node->path)), skeleton.data(), skeleton.size());
            if (!e.empty()) r.fail(e);
            r.progress->bytes_done(skeleton.size());
        });
    }
    for (size_t i = 0; i < count; i++) {
        Node* m = &node->members[i];
        m->name = names[i];
        m->path = node->path + "/" + names[i];
        if (!found.stored.empty()) {
            m->has_stored = true;
            m->stored_name = found.stored[i];
            if (!found.dates.empty()) m->date = found.dates[i];
        }
        const unsigned char* md = l.sizes[i] == 0 ? d : d + l.offsets[i];
        size_t ms = (size_t)l.sizes[i];
        Palette pal = member_palette(names, palettes, i, d, l);
        if (kind.nests) {
            open_node(r, g, buf, md, ms, m, taken, pal, depth + 1);
            continue;
        }
        // Nothing of this kind opens further.
        m->size = ms;
        m->type = suffixes[i];
        if (!count_node(r)) return;
        r.pool->run(g, [&r, buf, md, ms, m, taken, pal] { open_leaf(r, md, ms, m, taken, pal); });
    }
}

void open_node(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
               const Names& siblings, Palette pal, int depth) {
    if (!count_node(r)) return;
    node->size = n;
    int type = afs_member_type(d, n);
    node->type = type_suffix(type);
    for (const ContainerKind* kind : container_kinds()) {
        Opened found;
        std::string why;
        Opening o = kind->open(d, n, type, depth >= kMaxDepth, &found, &why);
        if (o == Opening::kNotMine) continue;
        if (o == Opening::kOpened) {
            open_container(r, g, buf, d, n, node, *kind, found, depth);
            return;
        }
        std::string note = std::string(kind->what) + " lasciato intero: " + why;
        if (o == Opening::kOverLimit) {
            r.over_limit(node, note);
        } else {
            node->note = note;
            r.progress->message("avviso: " + node->path + ": " + node->note);
        }
        break;
    }
    r.pool->run(g, [&r, buf, d, n, node, siblings, pal] { open_leaf(r, d, n, node, siblings, pal); });
}

// A big file with nothing to open or edit in it, or too big for the 32-bit
// fields of what it would open to, goes through a small buffer instead of
// memory.  @return whether it did (or failed trying).
bool streamed(OpenRun& r, const std::string& src, Node* node) {
    std::vector<unsigned char> head;
    std::string e = read_head(src, 16, &head);
    bool known = afs_member_type(head.data(), head.size()) != kTypeUnknown;
    if (e.empty() && known && file_size_of(src) <= kMaxFileSize) return false;
    if (e.empty() && count_node(r)) e = copy_whole(src, join_path(r.work, node->path), UINT64_MAX, &node->size, &node->hash);
    if (!e.empty()) r.fail(e);
    else if (known) r.over_limit(node, "file di oltre 4 GiB lasciato intero");
    r.progress->bytes_done(node->size);
    return true;
}

int open_claimed(const std::string& origin, const std::string& work, const std::vector<std::string>& files,
                 const std::vector<std::string>& empty_folders, bool single, const RunOptions& o);

}  // namespace

int run_apri(const std::string& origin, const std::string& work, const RunOptions& o) {
    std::vector<std::string> files;
    std::vector<std::string> empty_folders;
    bool single = false;
    std::vector<std::string> skipped;
    std::string err = list_origin(origin, work, &files, &empty_folders, &single, &skipped);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    for (const std::string& s : skipped) con_printf("avviso: %s\n", s.c_str());
    std::string claim;
    err = claim_work_folder(work, &claim);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    int status = open_claimed(origin, work, files, empty_folders, single, o);
    plat_unclaim(plat_name_from_utf8(claim).c_str());
    return status;
}

namespace {

int open_claimed(const std::string& origin, const std::string& work, const std::vector<std::string>& files,
                 const std::vector<std::string>& empty_folders, bool single, const RunOptions& o) {
    // The game's names that the workbench's own files take, or that differ
    // from another only by letter case, are moved aside.
    std::vector<std::string> all = files;
    all.insert(all.end(), empty_folders.begin(), empty_folders.end());
    std::sort(all.begin(), all.end());
    std::map<std::string, std::string> work_of = work_paths(all);
    WorkTree tree;
    tree.single_file = single;
    tree.empty_folders = empty_folders;
    tree.max_width = o.max_width > 0 ? o.max_width : 0;
    for (const std::string& f : empty_folders) {
        std::string e = make_folders(join_path(work, work_of[f]));
        if (!e.empty()) {
            con_printf("%s - Operazione non riuscita\n", e.c_str());
            return 2;
        }
    }
    tree.origin = fs::absolute(fs::u8path(origin)).lexically_normal().u8string();
    tree.files.resize(files.size());
    uint64_t total = 0;
    for (const std::string& f : files) total += file_size_of(single ? origin : join_path(origin, f));
    Progress progress(o.verbosity, o.terminal);
    progress.start(files.size(), total);
    ByteBudget budget(kMemoryBudget);
    Pool pool(o.threads);
    OpenRun r;
    r.pool = &pool;
    r.progress = &progress;
    r.work = work;
    // Names of the origin's folders, for the editable forms that go beside.
    auto top_set = std::make_shared<std::set<std::string>>();
    for (const std::string& f : files) top_set->insert(lower(work_of[f]));
    Names top_names = top_set;
    Pool::Group top;
    for (size_t i = 0; i < files.size(); i++) {
        Node* node = &tree.files[i];
        node->name = files[i];
        node->path = work_of[files[i]];
        std::string src = single ? origin : join_path(origin, files[i]);
        pool.run(&top, [&r, &pool, &progress, &budget, &files, &origin, single, top_names, node, src] {
            progress.file_begun(node->path);
            uint64_t size = file_size_of(src);
            if (size > kStreamAbove && streamed(r, src, node)) {
                progress.file_done(node->path);
                return;
            }
            BudgetHold hold(&budget, size);
            auto bytes = std::make_shared<FileBytes>();
            std::string e = read_game_file(src, bytes.get());
            if (!e.empty()) {
                r.fail(e);
                progress.file_done(node->path);
                return;
            }
            // A palette file beside a texture, in the same folder.
            auto pal_bytes = std::make_shared<std::vector<unsigned char>>();
            Palette pal;
            if (!single)
                pal = file_palette(origin, files, node->name, node->path, afs_member_type(bytes->data, bytes->size),
                                   pal_bytes.get());
            Pool::Group g;
            Buffer buf = bytes;
            open_node(r, &g, buf, bytes->data, bytes->size, node, top_names, pal, 0);
            pool.wait(&g);
            progress.file_done(node->path);
        });
    }
    pool.wait(&top);
    progress.stop();
    for (const std::string& f : pool.failures()) r.fail(f);
    // On Windows a search would otherwise find each text twice.
    plat_hide_folder(plat_name_from_utf8(join_path(work, kHiddenDir)).c_str());
    bool usable = r.failures.size() == r.over_limits;
    if (usable) {
        std::string json;
        manifest_write(tree, &json);
        std::string e = write_whole(join_path(work, kManifestName), json.data(), json.size());
        if (!e.empty()) {
            r.fail(e);
            usable = false;
        }
    }
    for (const std::string& f : r.failures) con_printf("errore: %s\n", f.c_str());
    if (o.verbosity != Verbosity::kQuiet || !r.failures.empty())
        con_printf("Officina apri: %lu file, %ld archivi aperti, %ld file di più risorse divisi, %ld testi e %ld "
                   "immagini modificabili, %lu errori\n",
                   (unsigned long)files.size(), r.containers.load(), r.sequences.load(), r.forms.load(), r.images.load(),
                   (unsigned long)r.failures.size());
    if (!r.failures.empty() && usable) {
        con_printf("Cartella di lavoro %s pronta, ma con file oltre i limiti lasciati interi - Operazione non riuscita\n",
                   work.c_str());
        return 2;
    }
    if (!r.failures.empty()) {
        con_printf("La cartella di lavoro %s non è completa - Operazione non riuscita\n", work.c_str());
        return 2;
    }
    if (o.verbosity != Verbosity::kQuiet) con_printf("Cartella di lavoro pronta: %s - Operazione riuscita\n", work.c_str());
    return 0;
}

}  // namespace
