// apri: the origin's files taken apart into the work folder.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "afs_image.h"
#include "file_io.h"
#include "forms.h"
#include "hash.h"
#include "limits.h"
#include "member_type.h"
#include "names.h"
#include "paths.h"
#include "platform.h"
#include "pool.h"
#include "run.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

using Buffer = std::shared_ptr<const std::vector<unsigned char>>;
// The names of one folder, lower case, kept alive by every task that looks.
using Names = std::shared_ptr<const std::set<std::string>>;

struct OpenRun {
    Pool* pool;
    Progress* progress;
    std::string work;
    std::atomic<long> nodes{0};
    std::atomic<long> forms{0};
    std::atomic<long> containers{0};
    std::mutex mu;
    std::vector<std::string> failures;

    void fail(const std::string& message) {
        std::lock_guard<std::mutex> lock(mu);
        failures.push_back(message);
    }
};

std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = (char)tolower((unsigned char)c);
    return r;
}

// A leaf: its editable form (with the original kept aside), or the bytes
// as they are.
void open_leaf(OpenRun& r, const unsigned char* d, size_t n, Node* node, const Names& siblings) {
    node->hash = hash_bytes(d, n);
    FormProbe probe;
    probe_form(d, n, node->type, &probe);
    if (probe.kind != FormKind::kNone && siblings->count(lower(node->name + form_suffix(probe.kind))) != 0) {
        probe.kind = FormKind::kNone;
        probe.note = "il nome " + node->name + form_suffix(FormKind::kScript) + " è gia' preso da un altro file";
    }
    std::string err;
    if (probe.kind == FormKind::kNone) {
        if (!probe.note.empty()) node->note = probe.note;
        err = write_whole(join_path(r.work, node->path), d, n);
    } else {
        node->form = probe.kind;
        node->compressed = probe.compressed;
        node->form_hash = hash_bytes(probe.text.data(), probe.text.size());
        err = write_whole(join_path(r.work, node->path + form_suffix(probe.kind)), probe.text.data(), probe.text.size());
        if (err.empty()) err = write_whole(join_path(r.work, original_store(node->path)), d, n);
        if (err.empty()) err = write_whole(join_path(r.work, text_store(node->path)), probe.text.data(), probe.text.size());
        r.forms++;
    }
    if (!err.empty()) r.fail(err);
    r.progress->bytes_done(n);
}

void open_node(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
               const Names& siblings, int depth);

// An archive becomes a folder of its members; the bytes between them are
// kept aside for the rebuild.
void open_afs(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
              AfsImage& img, int depth) {
    node->kind = NodeKind::kAfs;
    node->layout = img.layout;
    node->names_pointer = img.names_pointer;
    const Layout& l = node->layout;
    std::vector<std::string> suffixes(img.count);
    for (uint32_t i = 0; i < img.count; i++) {
        int t = l.sizes[i] > 0 ? afs_member_type(d + l.offsets[i], (size_t)l.sizes[i]) : 0;
        suffixes[i] = t == 0 ? "" : afs_suffix[t];
    }
    std::vector<std::string> names = member_names(img.names, suffixes);
    auto folder = std::make_shared<std::set<std::string>>();
    for (const std::string& s : names) folder->insert(lower(s));
    Names taken = folder;
    node->members.resize(img.count);
    std::string err = make_folders(join_path(r.work, node->path));
    if (!err.empty()) {
        r.fail(err);
        return;
    }
    r.containers++;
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
        std::string e = write_whole(join_path(r.work, skeleton_store(node->path)), skeleton.data(), skeleton.size());
        if (!e.empty()) r.fail(e);
        r.progress->bytes_done(skeleton.size());
    });
    for (uint32_t i = 0; i < img.count; i++) {
        Node& m = node->members[i];
        m.name = names[i];
        m.path = node->path + "/" + names[i];
        if (!img.names.empty()) {
            m.has_stored = true;
            m.stored_name = img.names[i];
            m.date = img.dates[i];
        }
        const unsigned char* md = d + l.offsets[i];
        if (l.sizes[i] == 0) md = d;
        open_node(r, g, buf, md, (size_t)l.sizes[i], &m, taken, depth + 1);
    }
}

void open_node(OpenRun& r, Pool::Group* g, const Buffer& buf, const unsigned char* d, size_t n, Node* node,
               const Names& siblings, int depth) {
    if (++r.nodes > kMaxNodes) {
        if (r.nodes == kMaxNodes + 1) r.fail("Troppi file e membri: oltre " + std::to_string(kMaxNodes));
        return;
    }
    node->size = n;
    int t = afs_member_type(d, n);
    node->type = t == 0 ? "" : afs_suffix[t];
    if (t == 1) {
        AfsImage img;
        std::string why = depth >= kMaxDepth ? "archivi annidati oltre " + std::to_string(kMaxDepth) + " livelli"
                                             : afs_read(d, n, kMaxMembers, &img);
        if (why.empty()) {
            open_afs(r, g, buf, d, n, node, img, depth);
            return;
        }
        node->note = "archivio AFS lasciato intero: " + why;
        r.progress->message("avviso: " + node->path + ": " + node->note);
    }
    r.pool->run(g, [&r, buf, d, n, node, siblings] { open_leaf(r, d, n, node, siblings); });
}

}  // namespace

int run_apri(const std::string& origin, const std::string& work, const RunOptions& o) {
    std::vector<std::string> files;
    bool single = false;
    std::string err = list_origin(origin, work, &files, &single);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    err = prepare_work_folder(work);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    WorkTree tree;
    tree.single_file = single;
    tree.origin = fs::absolute(fs::u8path(origin)).lexically_normal().u8string();
    tree.files.resize(files.size());
    uint64_t total = 0;
    for (const std::string& f : files) total += file_size_of(single ? origin : join_path(origin, f));
    Progress progress(o.verbosity, o.terminal);
    progress.start(files.size(), total);
    Pool pool(o.threads);
    OpenRun r;
    r.pool = &pool;
    r.progress = &progress;
    r.work = work;
    // Names of the origin's folders, for the editable forms that go beside.
    auto top_set = std::make_shared<std::set<std::string>>();
    for (const std::string& f : files) top_set->insert(lower(f));
    Names top_names = top_set;
    Pool::Group top;
    for (size_t i = 0; i < files.size(); i++) {
        Node* node = &tree.files[i];
        node->name = files[i];
        node->path = files[i];
        std::string src = single ? origin : join_path(origin, files[i]);
        pool.run(&top, [&r, &pool, &progress, top_names, node, src] {
            progress.file_begun(node->path);
            auto bytes = std::make_shared<std::vector<unsigned char>>();
            std::string e = read_whole(src, kMaxFileSize, bytes.get());
            if (!e.empty()) {
                r.fail(e);
                return;
            }
            Pool::Group g;
            Buffer buf = bytes;
            open_node(r, &g, buf, bytes->data(), bytes->size(), node, top_names, 0);
            pool.wait(&g);
            progress.file_done(node->path);
        });
    }
    pool.wait(&top);
    progress.stop();
    if (r.failures.empty()) {
        std::string json;
        manifest_write(tree, &json);
        std::string e = write_whole(join_path(work, kManifestName), json.data(), json.size());
        if (!e.empty()) r.fail(e);
    }
    for (const std::string& f : r.failures) con_printf("errore: %s\n", f.c_str());
    if (o.verbosity != Verbosity::kQuiet || !r.failures.empty())
        con_printf("Officina apri: %zu file, %ld archivi aperti, %ld testi modificabili, %zu errori\n", files.size(),
                   r.containers.load(), r.forms.load(), r.failures.size());
    if (!r.failures.empty()) {
        con_printf("La cartella di lavoro %s non è completa - Operazione non riuscita\n", work.c_str());
        return 2;
    }
    if (o.verbosity != Verbosity::kQuiet) con_printf("Cartella di lavoro pronta: %s - Operazione riuscita\n", work.c_str());
    return 0;
}
