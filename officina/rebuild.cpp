// ricostruisci: the game files again from the work folder, each container
// laid out (by its kind, see container_kind.h) in the image of the
// original and read back before it is kept.  Here: the plan of every file
// and the commit of the run.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

#include "ahead.h"
#include "case_twins.h"
#include "checks.h"
#include "container_kind.h"
#include "destination.h"
#include "editable_form.h"
#include "file_io.h"
#include "forms.h"
#include "hash.h"
#include "hidden_copies.h"
#include "in_place.h"
#include "large_text.h"
#include "work_limits.h"
#include "manifest_check.h"
#include "parallel.h"
#include "paths.h"
#include "platform.h"
#include "pool.h"
#include "record.h"
#include "run.h"
#include "unused.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

// The bytes a run keeps in memory to write over earlier rebuilds.
const uint64_t kInPlaceBudget = 256ull << 20;

struct RebuildRun {
    Pool* pool;
    Progress* progress;
    std::string work;
    CheckOptions check;
    bool quiet = false;
    std::atomic<long> edited{0};
    std::atomic<long> rebuilt{0};
    std::atomic<long> failed{0};  // game files not written
    std::mutex mu;
    std::vector<std::string> failures;
    std::vector<PlatOutput> staged;  // complete files under their fresh names, put in place when all are
    std::vector<InPlace> in_place;   // earlier rebuilds to write over, when all files are complete
    void stage(const PlatOutput& o) {
        std::lock_guard<std::mutex> lock(mu);
        staged.push_back(o);
    }
    void stage(InPlace&& ip) {
        std::lock_guard<std::mutex> lock(mu);
        in_place.push_back(std::move(ip));
    }
    void fail(const std::string& m) {
        std::lock_guard<std::mutex> lock(mu);
        failures.push_back(m);
    }
};

Failure check_copies(const std::string& work, const Node& n, const std::string& form_path) {
    std::string hash;
    std::string err = hash_whole(join_path(work, original_store(n.path)), kMaxFileSize, &hash);
    if (!err.empty()) return {"", err};
    if (hash != n.hash) return {"", copy_edited(original_store(n.path), form_path)};
    if (!form_of(n.form)->keeps_text) return {};
    err = hash_whole(join_path(work, text_store(n.path)), kMaxText, &hash);
    if (!err.empty()) return {"", err};
    if (hash != n.form_hash) return {"", copy_edited(text_store(n.path), form_path)};
    return {};
}

// Decides where every leaf comes from, on the pool ahead of what is queued
// (the other files' looks): thousands of looks at the files of an
// archive's members, and the edited forms' conversions.
// A container's hidden copies are checked beside its members, which
// take_back then drops if they were edited.
void prepare(RebuildRun& r, Pool::Group* g, const Node& n, Prep* p) {
    if (n.kind != NodeKind::kFile) {
        p->source = Prep::kContainer;
        p->members.resize(n.members.size());
        if (!n.skeleton_hash.empty() || !n.palette_hash.empty())
            r.pool->run_next(g, [&r, &n, p] { p->failure = {"", hidden_copy_check(r.work, n)}; });
        for (size_t from = 0; from < n.members.size(); from += kMembersATask)
            r.pool->run_next(g, [&r, g, &n, p, from] {
                for (size_t i = from; i < n.members.size() && i < from + kMembersATask; i++) prepare(r, g, n.members[i], &p->members[i]);
            });
        return;
    }
    if (!n.palette_hash.empty()) {
        p->failure = {"", hidden_copy_check(r.work, n)};
        if (p->failure.failed()) return;
    }
    if (n.form == FormKind::kNone) {
        p->source = Prep::kWorkFile;
        p->file = join_path(r.work, n.path);
        // A link is no file of the work folder: it could lead anywhere.
        long long stamp = 0;
        if (!file_stamp(p->file, &p->size, &stamp)) p->failure = {"", "Manca il file " + n.path};
        return;
    }
    std::string form_path = n.path + form_suffix(n.form);
    std::string text;
    std::string err = read_form(r.work, form_path, &text);
    if (!err.empty()) {
        p->failure = {form_path, err};
        return;
    }
    if (form_unedited(r.work, n, text)) {
        p->source = Prep::kOriginal;
        p->file = join_path(r.work, original_store(n.path));
        p->size = n.size;
        // The bytes are checked as they are copied; a length already tells.
        if (file_size_of(p->file) != n.size) p->failure = {"", copy_edited(original_store(n.path), form_path)};
        return;
    }
    p->source = Prep::kMemory;
    p->edited = true;
    r.edited++;
    r.pool->run_next(g, [&r, &n, p, text = std::move(text), form_path] {
        p->failure = check_copies(r.work, n, form_path);
        if (p->failure.failed()) return;
        // A text with an error is not inserted at all; warnings are shown.
        TextCheck c;
        if (form_of(n.form)->keeps_text) check_text(r.work, n, r.check, &c);
        for (const Diagnostic& d : c.diagnostics) p->messages.push_back(format_diagnostic(c.path, d));
        if (!c.failure.empty()) p->failure = {"", c.failure};
        else if (c.stats.errors > 0)
            p->failure = {"", "il testo " + c.path + " ha " + std::to_string(c.stats.errors) +
                                  (c.stats.errors == 1 ? " errore" : " errori") + " e non è inserito"};
        if (p->failure.failed()) return;
        FormNote note;
        p->failure = form_to_bytes(r.work, n, form_path, text, &p->bytes, &note);
        if (note.severity == FormNote::kWarning) p->messages.push_back(format_note(note));
        else if (note.severity == FormNote::kInfo) p->info = format_note(note);
        p->size = p->bytes.size();
    });
}

long edits_below(const Prep& p) {
    long n = p.edited ? 1 : 0;
    for (const Prep& m : p.members) n += edits_below(m);
    return n;
}

// A container whose hidden copies were edited by hand is not rebuilt:
// what its members made ready is dropped, as if never looked at.
void take_back(RebuildRun& r, Prep* p) {
    if (p->source != Prep::kContainer) return;
    if (p->failure.failed()) {
        r.edited -= edits_below(*p);
        p->members.clear();
        p->source = Prep::kWorkFile;
        return;
    }
    for (Prep& m : p->members) take_back(r, &m);
}

void print_messages(Progress& progress, const Prep& p, bool quiet) {
    for (const std::string& w : p.messages) progress.message(w);
    if (!quiet && !p.info.empty()) progress.message(p.info);
    for (const Prep& m : p.members) print_messages(progress, m, quiet);
}

// A file or member the translator put in place of the original.
void name_replaced(RebuildRun& r, const std::string& path) {
    if (!r.quiet) r.progress->message(path + ": sostituito a mano, preso così com'è");
}

// Every failure below p, in member order, one line each.
void subtree_failures(const Prep& p, std::vector<Failure>* why) {
    if (p.failure.failed()) why->push_back(p.failure);
    for (const Prep& m : p.members) subtree_failures(m, why);
}

// Sizes and plans, members before their containers.
Failure plan_sizes(const Node& n, Prep* p) {
    if (p->source != Prep::kContainer) return {};
    const ContainerKind& kind = *container_kind(n.kind);
    for (size_t i = 0; kind.nests && i < n.members.size(); i++) {
        Failure f = plan_sizes(n.members[i], &p->members[i]);
        if (f.failed()) return f;
    }
    return kind.plan(n, p);
}

std::string copy_file(Sink& s, const std::string& path, uint64_t size) {
    FILE* in = plat_open_input(plat_name_from_utf8(path).c_str());
    if (in == nullptr) return "Impossibile aprire il file " + path;
    std::vector<unsigned char> buf(1 << 16);
    uint64_t left = size;
    while (left > 0) {
        size_t want = left > buf.size() ? buf.size() : (size_t)left;
        size_t got = fread(buf.data(), 1, want, in);
        if (got != want) break;
        s.put(buf.data(), got);
        left -= got;
    }
    bool longer = left == 0 && fgetc(in) != EOF;
    fclose(in);
    if (left > 0 || longer) return "Il file " + path + " è cambiato durante la ricostruzione";
    return "";
}

Failure write_node(RebuildRun& r, Sink& s, const Node& n, Prep* p);

// The run as the container kinds' writers see it.
class RunWriter : public KindWriter {
public:
    RunWriter(RebuildRun& r, Sink& s) : r_(r), s_(s) {}
    const std::string& work() const override { return r_.work; }
    Sink& sink() override { return s_; }
    Failure member(const Node& m, Prep* p) override { return write_node(r_, s_, m, p); }
    void replaced(const Node& m, Prep* p) override {
        p->edited = true;
        r_.edited++;
        name_replaced(r_, m.path);
    }
    void bytes_done(uint64_t n) override { r_.progress->bytes_done(n); }

private:
    RebuildRun& r_;
    Sink& s_;
};

Failure write_node(RebuildRun& r, Sink& s, const Node& n, Prep* p) {
    if (p->skipped) {
        s.skip(p->size);
        r.progress->bytes_done(p->size);
        return {};
    }
    StreamHash h;
    s.push(&h);
    Failure err;
    if (p->source == Prep::kMemory) {
        s.put(p->bytes.data(), p->bytes.size());
    } else if (p->source != Prep::kContainer) {
        err.text = copy_file(s, p->file, p->size);
    } else {
        RunWriter w(r, s);
        err = container_kind(n.kind)->write(w, n, p);
    }
    s.pop();
    p->written_hash = h.hex();
    if (!err.failed() && p->source == Prep::kOriginal && p->written_hash != n.hash)
        err = {"", copy_edited(original_store(n.path), n.path + form_suffix(n.form))};
    if (!err.failed() && p->source == Prep::kWorkFile && p->written_hash != n.hash) {
        p->edited = true;
        r.edited++;
        name_replaced(r, n.path);
    }
    if (p->source != Prep::kContainer) r.progress->bytes_done(p->size);
    return err;
}

bool any_edit(const Prep& p) {
    if (p.edited) return true;
    for (const Prep& m : p.members)
        if (any_edit(m)) return true;
    return false;
}

Failure rebuild_file(RebuildRun& r, const Node& n, Prep* p, const std::string& dest) {
    Failure err;
    PlatOutput o;
    if (plat_stage_open(&o, plat_name_from_utf8(dest).c_str()) == nullptr) return {"", "Impossibile creare il file " + dest};
    Sink s(o.f);
    BlockHash blocks;
    s.hash_blocks(&blocks);
    try {
        err = write_node(r, s, n, p);
    } catch (const std::bad_alloc&) {
        // The fresh file must not stay beside the destination.
        plat_output_abandon(&o);
        return {"", "Errore nell'allocazione della memoria"};
    }
    if (!err.failed() && (!s.ok() || fflush(o.f) != 0)) err = {"", "Impossibile scrivere il file " + dest};
    if (!err.failed() && !any_edit(*p) && p->written_hash != n.hash)
        err = {"", dest + ": il file ricostruito senza modifiche differisce dall'originale"};
    p->blocks = blocks.finish();
    if (!err.failed() && p->source == Prep::kContainer) {
        FILE* back = plat_open_input(o.fresh.c_str());
        std::string bad = back == nullptr ? "non rileggibile" : read_back(back, 0, n, *p);
        if (back != nullptr) fclose(back);
        if (!bad.empty()) err = {"", dest + ": verifica non riuscita, " + bad};
    }
    if (err.failed()) {
        plat_output_abandon(&o);
        return err;
    }
    if (plat_stage_close(&o) != 0) {
        plat_output_abandon(&o);
        return {"", "Impossibile scrivere il file " + dest};
    }
    r.stage(o);
    return {};
}

// Where each member of n goes, with the state of its sources: the
// record's note of what a later run finds in place.
KeyList member_places(const Node& n, const Prep& p, const SourceKeys& k) {
    if (p.source != Prep::kContainer || p.plan.offsets.size() != n.members.size() || k.members.size() != n.members.size())
        return KeyList();
    KeyList out(n.members.size(), kPlaceDigits);
    for (size_t i = 0; i < n.members.size(); i++) out.set(i, member_place(k.members[i], p.plan.offsets[i], p.members[i].size));
    return out;
}

// What changed in n, kept to be written over its earlier rebuild dest
// once every file of the run is complete.
Failure patch_file(RebuildRun& r, const Node& n, Prep* p, const std::string& dest) {
    InPlace ip;
    ip.path = dest;
    ip.node = &n;
    ip.prep = p;
    Sink s(&ip.patches);
    Failure err;
    try {
        err = write_node(r, s, n, p);
    } catch (const std::bad_alloc&) {
        return {"", "Errore nell'allocazione della memoria"};
    }
    if (err.failed()) return err;
    ip.edited = any_edit(*p);
    r.stage(std::move(ip));
    return {};
}

// Every staged file into its place, then the record.  @return "" or the
// first failure.
std::string put_in_place(RebuildRun& r, Destination& d, Record& record, const std::vector<std::string>& written) {
    std::string err;
    for (PlatOutput& o : r.staged) {
        if (err.empty() && plat_replace(o.fresh.c_str(), o.dest.c_str()) != 0) err = "Impossibile scrivere il file " + o.dest;
        if (err.empty()) o.fresh.clear();
        else plat_output_abandon(&o);
    }
    r.staged.clear();
    if (!err.empty()) return err;
    for (const std::string& rel : written) {
        RecordEntry& e = record.files[rel];
        if (!file_stamp(join_path(d.root, rel), &e.size, &e.stamp)) return "Impossibile leggere il file " + join_path(d.root, rel);
    }
    std::string text;
    record_write(record, *r.pool, &text);
    std::string path = join_path(d.root, kRecordName);
    PlatOutput o;
    if (plat_stage_open(&o, plat_name_from_utf8(path).c_str()) == nullptr) return "Impossibile creare il file " + path;
    if (plat_fwrite(text.data(), 1, text.size(), o.f) != text.size() || plat_stage_close(&o) != 0 ||
        plat_replace(o.fresh.c_str(), o.dest.c_str()) != 0) {
        plat_output_abandon(&o);
        return "Impossibile scrivere il file " + path;
    }
    destination_clear_parts(&d);
    return "";
}

// What the run no longer needs, given back on the pool's threads while the
// run goes on, and the tree's nodes left when it ends: made on many threads
// by the manifest's reader, they would take longer to free on one thread
// alone than a small rebuild.
class FreeOnPool {
public:
    FreeOnPool(Pool& pool, WorkTree& tree) : pool_(pool), tree_(tree) {}
    ~FreeOnPool() {
        pool_.wait(&g_);
        for (Node& n : tree_.files)
            if (!n.members.empty()) members(n);
        pool_.wait(&g_);
    }
    FreeOnPool(const FreeOnPool&) = delete;
    FreeOnPool& operator=(const FreeOnPool&) = delete;
    void members(Node& n) { later([&n] { std::vector<Node>().swap(n.members); }); }
    void text(LargeText& t) { later([&t] { t.clear(); }); }

private:
    void later(std::function<void()> f) {
        try {
            pool_.run(&g_, std::move(f));
        } catch (const std::bad_alloc&) {
            // What was not handed out is freed with the rest.
        }
    }
    Pool& pool_;
    WorkTree& tree_;
    Pool::Group g_;
};

// A failed run leaves the destination as it found it.
int give_up(RebuildRun& r, Destination& d) {
    for (PlatOutput& o : r.staged) plat_output_abandon(&o);
    r.staged.clear();
    destination_undo_folders(&d);
    con_printf("Ricostruzione non riuscita, la destinazione è rimasta com'era - Operazione non riuscita\n");
    return 2;
}

}  // namespace

int run_ricostruisci(const std::string& work, const std::string& dest, const RunOptions& o) {
    Ahead<EarlierRecord> earlier([dest] { return destination_record(dest); });
    Pool pool(o.threads);
    WorkTree tree;
    LargeText text;
    std::string err = text.load(join_path(work, kManifestName), kMaxText, pool);
    if (!err.empty()) {
        con_printf("%s non è una cartella di lavoro di Officina (manca %s) - Operazione non riuscita\n", work.c_str(), kManifestName);
        return 2;
    }
    // The work folder is searched for unused files while its manifest is read.
    Ahead<std::vector<std::string>> listed([work] { return work_files(work); });
    FreeOnPool freeing(pool, tree);
    err = manifest_read(text.view(), &tree, pool);
    freeing.text(text);
    std::vector<CaseTwin> twins;
    if (err.empty()) err = manifest_check(tree, work, pool, &twins);
    Destination d;
    if (err.empty()) err = destination_open(dest, work, tree, &d, earlier.take());
    if (err.empty()) err = destination_case_check(&d, twins, plat_folder_ignores_case);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    Progress progress(o.verbosity, o.terminal);
    RebuildRun r;
    r.pool = &pool;
    r.progress = &progress;
    r.work = work;
    r.check.max_width = o.max_width >= 0 ? o.max_width : tree.max_width;
    r.quiet = o.verbosity == Verbosity::kQuiet;
    // Into an earlier rebuild only what changed since is written again.
    Record record;
    record.work = work_identity(tree);
    std::vector<char> keep(tree.files.size(), 0), intact(tree.files.size(), 0), over(tree.files.size(), 0);
    std::vector<SourceKeys> keys(tree.files.size());
    std::vector<Earlier> was(tree.files.size());
    std::vector<Prep> preps(tree.files.size());
    // The sources' stamps, one look at each file, on all cores, each file
    // against the earlier rebuild's then, and made ready at once when it
    // is to be written again; the files listed are compared with the tree
    // meanwhile.
    std::vector<std::string> unused;
    Pool::Group looks, comparing, conversions;
    pool.run(&comparing, [&unused, &listed, &work, &tree] {
        std::vector<std::string>* files = listed.take();
        unused = files != nullptr ? unused_files(std::move(*files), tree) : unused_files(work, tree);
    });
    for (size_t i = 0; i < tree.files.size(); i++)
        pool.run(&looks, [&r, &keys, &was, &preps, &conversions, &d, &tree, i] {
            keys[i] = sources_key(r.work, tree.files[i], *r.pool);
            was[i] = destination_earlier(d, tree.files[i].name, keys[i].whole);
            if (!was[i].keep) prepare(r, &conversions, tree.files[i], &preps[i]);
        });
    pool.wait(&looks);
    long kept = 0;
    for (size_t i = 0; i < tree.files.size(); i++) {
        const std::string& rel = tree.files[i].name;  // the game's path
        const Earlier& e = was[i];
        if (!e.hand.empty()) progress.message("avviso: " + join_path(dest, rel) + " " + e.hand + " dopo l'ultima ricostruzione: è scritto di nuovo");
        intact[i] = e.intact;
        if (!e.keep) continue;
        keep[i] = 1;
        kept++;
        // Moved, not copied: thousands of member places; only the files
        // written again look at the earlier record below.
        record.files[rel] = std::move(d.record.files[rel]);
        if (e.stamp != 0) record.files[rel].stamp = e.stamp;
    }
    pool.wait(&conversions);
    pool.wait(&comparing);
    for (size_t i = 0; i < tree.files.size(); i++)
        if (keep[i]) freeing.members(tree.files[i]);
    for (Prep& p : preps) take_back(r, &p);
    // A conversion cut short by an exception left no usable bytes: write nothing.
    std::vector<std::string> broken = pool.failures();
    if (!broken.empty()) {
        for (const std::string& f : broken) con_printf("errore: %s\n", f.c_str());
        return give_up(r, d);
    }
    for (const Prep& p : preps) print_messages(progress, p, o.verbosity == Verbosity::kQuiet);
    uint64_t total = 0, in_place = 0;
    std::vector<std::vector<Failure>> plan_errors(tree.files.size());
    std::vector<KeyList> places(tree.files.size());
    for (size_t i = 0; i < tree.files.size(); i++) {
        if (keep[i]) continue;
        subtree_failures(preps[i], &plan_errors[i]);
        if (plan_errors[i].empty()) {
            Failure e = plan_sizes(tree.files[i], &preps[i]);
            if (e.failed()) plan_errors[i].push_back(e);
        }
        total += preps[i].size;
        if (!plan_errors[i].empty()) continue;
        places[i] = member_places(tree.files[i], preps[i], keys[i]);
        if (!intact[i]) continue;
        const std::string& rel = tree.files[i].name;
        uint64_t left = in_place_plan(join_path(dest, rel), tree.files[i], d.record.files[rel], places[i], kInPlaceBudget - in_place, &preps[i]);
        over[i] = left > 0;
        in_place += left;
        // The blocks' hashes of the file as it is; those written over are taken again.
        if (over[i]) preps[i].blocks = d.record.files[rel].blocks;
    }
    for (const std::string& f : unused) progress.message("avviso: " + unused_message(f));
    // The folders first, one by one, so that a failed run knows which to take away.
    for (size_t i = 0; i < tree.files.size() && err.empty(); i++)
        if (!keep[i]) err = destination_folder(&d, parent_of(tree.files[i].name));
    for (const std::string& f : tree.empty_folders)
        if (err.empty()) err = destination_folder(&d, f);
    if (err.empty()) err = destination_folder(&d, "");
    if (!err.empty()) {
        con_printf("errore: %s\n", err.c_str());
        return give_up(r, d);
    }
    progress.start(tree.files.size() - (size_t)kept, total);
    Pool::Group files;
    for (size_t i = 0; i < tree.files.size(); i++) {
        if (keep[i]) continue;
        const Node& n = tree.files[i];
        Prep* p = &preps[i];
        // The game's own path: the work folder may keep the file under
        // another name.
        std::string out = join_path(dest, n.name);
        std::vector<Failure> planned = plan_errors[i];
        bool write_over = over[i] != 0;
        pool.run(&files, [&r, &n, p, out, planned, write_over, &progress] {
            progress.file_begun(n.path);
            Failure e = !planned.empty() ? Failure() : write_over ? patch_file(r, n, p, out) : rebuild_file(r, n, p, out);
            if (planned.empty() && !e.failed()) r.rebuilt++;
            else r.failed++;
            if (e.failed()) r.fail(format_failure(n.path, e));
            for (const Failure& f : planned) r.fail(format_failure(n.path, f));
            progress.file_done(n.path);
        });
    }
    pool.wait(&files);
    progress.stop();
    long failed = r.failed.load() + (long)pool.failures().size();
    for (const std::string& f : pool.failures()) r.fail(f);
    // A file that cannot be replaced is found before any other one is.
    for (const PlatOutput& s : r.staged)
        if (!plat_can_replace(s.dest.c_str())) r.fail("Impossibile sostituire il file " + s.dest + ", che è di sola lettura");
    bool incomplete = false;
    if (r.failures.empty()) {
        bool restored = true;
        std::string bad = in_place_apply(&r.in_place, &restored);
        if (!bad.empty()) {
            r.rebuilt--;
            failed++;
            incomplete = !restored;
            r.fail(bad + (restored ? "" : " (la destinazione è incompleta)"));
        }
    }
    if (r.failures.empty()) {
        std::vector<std::string> written;
        for (size_t i = 0; i < tree.files.size(); i++) {
            if (keep[i]) continue;
            RecordEntry& e = record.files[tree.files[i].name];
            e.hash = preps[i].written_hash;
            e.blocks = std::move(preps[i].blocks);
            e.sources = keys[i].whole;
            e.members = std::move(places[i]);
            written.push_back(tree.files[i].name);
        }
        err = put_in_place(r, d, record, written);
        incomplete = !err.empty();
        if (incomplete) r.fail(err + " (la destinazione è incompleta)");
    }
    for (const std::string& f : r.failures) con_printf("errore: %s\n", f.c_str());
    if (o.verbosity != Verbosity::kQuiet || !r.failures.empty())
        con_printf("Officina ricostruisci: %lu file, %ld modificati, %ld ricostruiti, %lu non riusciti\n",
                   (unsigned long)tree.files.size(), r.edited.load(), r.rebuilt.load(), (unsigned long)failed);
    if (!r.failures.empty()) {
        if (incomplete) {
            con_printf("Ricostruzione incompleta - Operazione non riuscita\n");
            return 2;
        }
        return give_up(r, d);
    }
    if (o.verbosity != Verbosity::kQuiet && kept > 0)
        con_printf("%ld file invariati dall'ultima ricostruzione, lasciati come erano\n", kept);
    if (o.verbosity != Verbosity::kQuiet) con_printf("File ricostruiti in %s - Operazione riuscita\n", dest.c_str());
    return 0;
}
