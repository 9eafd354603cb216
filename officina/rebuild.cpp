// ricostruisci: the game files again from the work folder, each container
// laid out in the image of the original and read back before it is kept.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

#include "afs_image.h"
#include "afs_table.h"
#include "checks.h"
#include "destination.h"
#include "file_io.h"
#include "forms.h"
#include "hash.h"
#include "immagini.h"
#include "limits.h"
#include "manifest_check.h"
#include "paths.h"
#include "platform.h"
#include "pool.h"
#include "record.h"
#include "run.h"
#include "unused.h"
#include "vest/bytes.h"
#include "work_tree.h"

namespace fs = std::filesystem;

namespace {

// What goes into the rebuilt file for one node.
struct Prep {
    enum Source { kWorkFile, kOriginal, kMemory, kContainer } source = kWorkFile;
    std::string file;                  // kWorkFile, kOriginal: the file to copy
    std::vector<unsigned char> bytes;  // kMemory: the converted form
    uint64_t size = 0;
    bool edited = false;  // known before writing (a changed form)
    std::string failure;
    std::vector<std::string> messages;  // the checks' findings on an edited text, warnings of a conversion
    std::string info;                   // what a conversion did, shown unless quiet
    Plan plan;
    std::vector<uint64_t> sizes;
    std::vector<Prep> members;
    std::string written_hash;
};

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
    void stage(const PlatOutput& o) {
        std::lock_guard<std::mutex> lock(mu);
        staged.push_back(o);
    }
    void fail(const std::string& m) {
        std::lock_guard<std::mutex> lock(mu);
        failures.push_back(m);
    }
};

// What a translator changed inside the untranslated copies would go into
// the game unseen, or be lost at the next apri: refused, naming the file
// that is meant to be edited.
std::string copy_edited(const std::string& copy, const std::string& form_path) {
    return copy + ": la copia dell'originale è stata modificata; il file da modificare è " + form_path;
}

std::string check_copies(const std::string& work, const Node& n, const std::string& form_path) {
    std::vector<unsigned char> b;
    std::string err = read_whole(join_path(work, original_store(n.path)), kMaxFileSize, &b);
    if (!err.empty()) return err;
    if (hash_bytes(b.data(), b.size()) != n.hash) return copy_edited(original_store(n.path), form_path);
    if (n.form != FormKind::kScript) return "";
    err = read_whole(join_path(work, text_store(n.path)), kMaxText, &b);
    if (!err.empty()) return err;
    if (hash_bytes(b.data(), b.size()) != n.form_hash) return copy_edited(text_store(n.path), form_path);
    return "";
}

// Decides where every leaf comes from; edited forms are converted on the
// pool.
void prepare(RebuildRun& r, Pool::Group* g, const Node& n, Prep* p) {
    if (!n.skeleton_hash.empty() || !n.palette_hash.empty()) {
        p->failure = hidden_copy_check(r.work, n);
        if (!p->failure.empty()) return;
    }
    if (n.kind != NodeKind::kFile) {
        p->source = Prep::kContainer;
        p->members.resize(n.members.size());
        for (size_t i = 0; i < n.members.size(); i++) prepare(r, g, n.members[i], &p->members[i]);
        return;
    }
    if (n.form == FormKind::kNone) {
        p->source = Prep::kWorkFile;
        p->file = join_path(r.work, n.path);
        // A link is no file of the work folder: it could lead anywhere.
        long long stamp = 0;
        if (!file_stamp(p->file, &p->size, &stamp)) p->failure = "Manca il file " + n.path;
        return;
    }
    std::string form_path = n.path + form_suffix(n.form);
    std::string text;
    std::string err = read_form(r.work, form_path, &text);
    if (!err.empty()) {
        p->failure = form_path + ": " + err;
        return;
    }
    if (form_unedited(r.work, n, text)) {
        p->source = Prep::kOriginal;
        p->file = join_path(r.work, original_store(n.path));
        p->size = n.size;
        // The bytes are checked as they are copied; a length already tells.
        if (file_size_of(p->file) != n.size) p->failure = copy_edited(original_store(n.path), form_path);
        return;
    }
    p->source = Prep::kMemory;
    p->edited = true;
    r.edited++;
    r.pool->run(g, [&r, &n, p, text = std::move(text), form_path] {
        p->failure = check_copies(r.work, n, form_path);
        if (!p->failure.empty()) return;
        // A text with an error is not inserted at all; warnings are shown.
        TextCheck c;
        if (n.form == FormKind::kScript) check_text(r.work, n, r.check, &c);
        for (const Diagnostic& d : c.diagnostics) p->messages.push_back(format_diagnostic(c.path, d));
        if (!c.failure.empty()) p->failure = c.failure;
        else if (c.stats.errors > 0)
            p->failure = "il testo " + c.path + " ha " + std::to_string(c.stats.errors) +
                         (c.stats.errors == 1 ? " errore" : " errori") + " e non è inserito";
        if (!p->failure.empty()) return;
        FormNote note;
        p->failure = form_to_bytes(r.work, n, form_path, text, &p->bytes, &note);
        if (note.severity == FormNote::kWarning) p->messages.push_back(format_note(note));
        else if (note.severity == FormNote::kInfo) p->info = format_note(note);
        p->size = p->bytes.size();
    });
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

// A failure of the game file path, named once.
std::string naming(const std::string& path, const std::string& message) {
    if (message.compare(0, path.size(), path) == 0 && message.size() > path.size() &&
        (message[path.size()] == ':' || message[path.size()] == '/' || message[path.size()] == '.'))
        return message;
    return path + ": " + message;
}

// Every failure below p, in member order, one line each.
void subtree_failures(const Prep& p, std::vector<std::string>* why) {
    if (!p.failure.empty()) why->push_back(p.failure);
    for (const Prep& m : p.members) subtree_failures(m, why);
}

// Sizes and plans, members before their containers.
std::string plan_sizes(const Node& n, Prep* p) {
    if (p->source != Prep::kContainer) return "";
    if (n.kind == NodeKind::kPvmh) {
        p->size = n.size;  // textures are written over their own places
        return "";
    }
    p->sizes.resize(n.members.size());
    for (size_t i = 0; i < n.members.size(); i++) {
        std::string e = plan_sizes(n.members[i], &p->members[i]);
        if (!e.empty()) return e;
        p->sizes[i] = p->members[i].size;
    }
    std::string e = layout_plan(n.layout, p->sizes, &p->plan);
    if (!e.empty()) return n.path + ": " + e;
    if (n.kind == NodeKind::kAfs && p->plan.total > kMaxFileSize) return n.path + ": l'archivio supererebbe 4 GiB";
    p->size = p->plan.total;
    return "";
}

// The rebuilt bytes on their way to the file, hashed for every container
// and member they belong to.
class Sink {
public:
    explicit Sink(FILE* f) : f_(f) {}
    void put(const void* d, size_t n) {
        if (n == 0) return;
        if (plat_fwrite(d, 1, n, f_) != n) ok_ = false;
        for (StreamHash* h : hashes_) h->add(d, n);
    }
    void zeros(uint64_t n) {
        static const unsigned char kZero[4096] = {};
        while (n > 0) {
            size_t c = n > sizeof kZero ? sizeof kZero : (size_t)n;
            put(kZero, c);
            n -= c;
        }
    }
    void push(StreamHash* h) { hashes_.push_back(h); }
    void pop() { hashes_.pop_back(); }
    bool ok() const { return ok_; }

private:
    FILE* f_;
    bool ok_ = true;
    std::vector<StreamHash*> hashes_;
};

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

// A texture pack: the original with every changed texture written over its
// place, read back entry by entry.
std::string write_pack(RebuildRun& r, const Node& n, Prep* p, std::vector<unsigned char>* out) {
    std::vector<unsigned char> orig;
    std::string err = read_whole(join_path(r.work, skeleton_store(n.path)), kMaxFileSize, &orig);
    if (err.empty() && hash_bytes(orig.data(), orig.size()) != n.hash) err = "L'originale di " + n.path + " è danneggiato";
    if (!err.empty()) return err;
    std::vector<std::vector<uint8_t>> textures(n.members.size());
    for (size_t i = 0; i < n.members.size(); i++) {
        Prep& m = p->members[i];
        if (m.source == Prep::kMemory) {
            textures[i] = m.bytes;
        } else if (m.source == Prep::kWorkFile) {
            err = read_whole(m.file, kMaxFileSize, &textures[i]);
            if (!err.empty()) return err;
            if (hash_bytes(textures[i].data(), textures[i].size()) == n.members[i].hash) textures[i].clear();
            else {
                m.edited = true;
                r.edited++;
                name_replaced(r, n.members[i].path);
            }
        }
    }
    if (pvmh_rebuild(orig.data(), orig.size(), textures, out, &err) != 0) return n.path + ": " + err;
    std::vector<PvmhEntry> entries;
    std::string why;
    if (pvmh_entries(out->data(), out->size(), &entries, &why) != 0 || entries.size() != n.members.size())
        return n.path + ": il pacchetto ricostruito non si rilegge";
    for (size_t i = 0; i < entries.size(); i++) {
        const std::vector<uint8_t>& want = textures[i];
        const unsigned char* got = out->data() + entries[i].offset;
        bool same = want.empty() ? hash_bytes(got, (size_t)entries[i].size) == n.members[i].hash
                                 : entries[i].size >= want.size() && std::equal(want.begin(), want.end(), got);
        if (!same) return n.path + ": texture " + n.members[i].name + " diversa da quella scritta";
        p->members[i].written_hash = hash_bytes(got, (size_t)entries[i].size);
        r.progress->bytes_done(entries[i].size);
    }
    return "";
}

std::string write_node(RebuildRun& r, Sink& s, const Node& n, Prep* p) {
    StreamHash h;
    s.push(&h);
    std::string err;
    if (p->source == Prep::kMemory) {
        s.put(p->bytes.data(), p->bytes.size());
    } else if (p->source != Prep::kContainer) {
        err = copy_file(s, p->file, p->size);
    } else if (n.kind == NodeKind::kPvmh) {
        std::vector<unsigned char> pack;
        err = write_pack(r, n, p, &pack);
        s.put(pack.data(), pack.size());
    } else {
        std::vector<unsigned char> skel;
        err = read_whole(join_path(r.work, skeleton_store(n.path)), kMaxFileSize, &skel);
        if (err.empty() && skel.size() != skeleton_size(n.layout)) err = "Lo scheletro di " + n.path + " è danneggiato";
        std::vector<unsigned char> header, names;
        if (err.empty()) {
            header.assign(skel.begin(), skel.begin() + (long)n.layout.header_size);
            if (n.kind == NodeKind::kAfs) {
                AfsImage img;
                img.layout = n.layout;
                img.count = (uint32_t)n.members.size();
                img.names_pointer = n.names_pointer;
                afs_patch_header(img, p->plan, p->sizes, &header);
                for (const Piece& pc : p->plan.pieces)
                    if (pc.type == Piece::kNames) {
                        names.assign(skel.begin() + (long)pc.from, skel.begin() + (long)(pc.from + pc.size));
                        afs_patch_names(img, p->sizes, &names);
                    }
            }
        }
        bool first = true;
        for (const Piece& pc : p->plan.pieces) {
            if (!err.empty()) break;
            switch (pc.type) {
            case Piece::kSkeleton:
                if (first) s.put(header.data(), header.size());
                else s.put(skel.data() + pc.from, (size_t)pc.size);
                break;
            case Piece::kZeros: s.zeros(pc.size); break;
            case Piece::kNames: s.put(names.data(), names.size()); break;
            case Piece::kMember:
                err = write_node(r, s, n.members[pc.from], &p->members[pc.from]);
                break;
            }
            first = false;
        }
    }
    s.pop();
    p->written_hash = h.hex();
    if (err.empty() && p->source == Prep::kOriginal && p->written_hash != n.hash)
        err = copy_edited(original_store(n.path), n.path + form_suffix(n.form));
    if (err.empty() && p->source == Prep::kWorkFile && p->written_hash != n.hash) {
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

// Reads the written file back: every archive's table as planned, every
// member's bytes as written.
std::string verify(FILE* f, uint64_t base, const Node& n, const Prep& p) {
    // A pack is read back as it is made.
    if (p.source != Prep::kContainer || n.kind == NodeKind::kPvmh) return "";
    if (n.kind == NodeKind::kAfs) {
        std::vector<unsigned char> table(afs_table_end((uint32_t)n.members.size()));
        if (plat_seek64(f, base) != 0 || fread(table.data(), 1, table.size(), f) != table.size())
            return "non rileggibile";
        if (!afs_has_magic(table.data(), table.size()) || afs_count(table.data()) != n.members.size())
            return "intestazione diversa da quella prevista";
        for (uint32_t i = 0; i < n.members.size(); i++) {
            const AfsEntry e = afs_read_entry(table.data() + afs_entry_place(i));
            if (e.offset != (uint32_t)p.plan.offsets[i] || e.size != (uint32_t)p.sizes[i])
                return "voce " + std::to_string(i + 1) + " della tabella diversa da quella prevista";
        }
    }
    std::vector<unsigned char> buf(1 << 16);
    for (size_t i = 0; i < n.members.size(); i++) {
        uint64_t at = base + p.plan.offsets[i], left = p.sizes[i];
        StreamHash h;
        if (left > 0 && plat_seek64(f, at) != 0) return "non rileggibile";
        while (left > 0) {
            size_t want = left > buf.size() ? buf.size() : (size_t)left;
            if (fread(buf.data(), 1, want, f) != want) return "membro " + n.members[i].name + " non rileggibile";
            h.add(buf.data(), want);
            left -= want;
        }
        if (h.hex() != p.members[i].written_hash) return "membro " + n.members[i].name + " diverso da quello scritto";
        std::string e = verify(f, at, n.members[i], p.members[i]);
        if (!e.empty()) return e;
    }
    return "";
}

std::string rebuild_file(RebuildRun& r, const Node& n, Prep* p, const std::string& dest) {
    std::string err;
    PlatOutput o;
    if (plat_stage_open(&o, plat_name_from_utf8(dest).c_str()) == nullptr) return "Impossibile creare il file " + dest;
    Sink s(o.f);
    try {
        err = write_node(r, s, n, p);
    } catch (const std::bad_alloc&) {
        // The fresh file must not stay beside the destination.
        plat_output_abandon(&o);
        return "Errore nell'allocazione della memoria";
    }
    if (err.empty() && (!s.ok() || fflush(o.f) != 0)) err = "Impossibile scrivere il file " + dest;
    if (err.empty() && !any_edit(*p) && p->written_hash != n.hash)
        err = dest + ": il file ricostruito senza modifiche differisce dall'originale";
    if (err.empty() && p->source == Prep::kContainer) {
        FILE* back = plat_open_input(o.fresh.c_str());
        std::string bad = back == nullptr ? "non rileggibile" : verify(back, 0, n, *p);
        if (back != nullptr) fclose(back);
        if (!bad.empty()) err = dest + ": verifica non riuscita, " + bad;
    }
    if (!err.empty()) {
        plat_output_abandon(&o);
        return err;
    }
    if (plat_stage_close(&o) != 0) {
        plat_output_abandon(&o);
        return "Impossibile scrivere il file " + dest;
    }
    r.stage(o);
    return "";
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
    record_write(record, &text);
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
    WorkTree tree;
    std::string text;
    std::string err = read_text(join_path(work, kManifestName), kMaxText, &text);
    if (!err.empty()) err = work + " non è una cartella di lavoro di Officina (manca " + kManifestName + ")";
    if (err.empty()) err = manifest_read(text, &tree);
    if (err.empty()) err = manifest_check(tree, work);
    Destination d;
    if (err.empty()) err = destination_open(dest, work, tree, &d);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    Progress progress(o.verbosity, o.terminal);
    Pool pool(o.threads);
    RebuildRun r;
    r.pool = &pool;
    r.progress = &progress;
    r.work = work;
    r.check.max_width = o.max_width >= 0 ? o.max_width : tree.max_width;
    r.quiet = o.verbosity == Verbosity::kQuiet;
    // Into an earlier rebuild only what changed since is written again.
    Record record;
    record.work = work_identity(tree);
    std::vector<char> keep(tree.files.size(), 0);
    std::vector<std::string> keys(tree.files.size());
    // The sources' stamps, one look at each file, on all cores; the work
    // folder is searched for unused files meanwhile.
    std::vector<std::string> unused;
    Pool::Group looks;
    pool.run(&looks, [&unused, &work, &tree] { unused = unused_files(work, tree); });
    for (size_t i = 0; i < tree.files.size(); i++)
        pool.run(&looks, [&keys, &work, &tree, i] { keys[i] = sources_key(work, tree.files[i]); });
    pool.wait(&looks);
    long kept = 0;
    for (size_t i = 0; i < tree.files.size(); i++) {
        const std::string& rel = tree.files[i].name;  // the game's path
        Earlier e = destination_earlier(d, rel, keys[i]);
        if (!e.hand.empty()) progress.message("avviso: " + join_path(dest, rel) + " " + e.hand + " dopo l'ultima ricostruzione: è scritto di nuovo");
        if (!e.keep) continue;
        keep[i] = 1;
        kept++;
        record.files[rel] = d.record.files[rel];
        if (e.stamp != 0) record.files[rel].stamp = e.stamp;
    }
    std::vector<Prep> preps(tree.files.size());
    Pool::Group conversions;
    for (size_t i = 0; i < tree.files.size(); i++)
        if (!keep[i]) prepare(r, &conversions, tree.files[i], &preps[i]);
    pool.wait(&conversions);
    // A conversion cut short by an exception left no usable bytes: write nothing.
    std::vector<std::string> broken = pool.failures();
    if (!broken.empty()) {
        for (const std::string& f : broken) con_printf("errore: %s\n", f.c_str());
        return give_up(r, d);
    }
    for (const Prep& p : preps) print_messages(progress, p, o.verbosity == Verbosity::kQuiet);
    uint64_t total = 0;
    std::vector<std::vector<std::string>> plan_errors(tree.files.size());
    for (size_t i = 0; i < tree.files.size(); i++) {
        if (keep[i]) continue;
        subtree_failures(preps[i], &plan_errors[i]);
        if (plan_errors[i].empty()) {
            std::string e = plan_sizes(tree.files[i], &preps[i]);
            if (!e.empty()) plan_errors[i].push_back(e);
        }
        total += preps[i].size;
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
        std::vector<std::string> planned = plan_errors[i];
        pool.run(&files, [&r, &n, p, out, planned, &progress] {
            progress.file_begun(n.path);
            std::string e = planned.empty() ? rebuild_file(r, n, p, out) : "";
            if (planned.empty() && e.empty()) r.rebuilt++;
            else r.failed++;
            if (!e.empty()) r.fail(naming(n.path, e));
            for (const std::string& f : planned) r.fail(naming(n.path, f));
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
    if (r.failures.empty()) {
        std::vector<std::string> written;
        for (size_t i = 0; i < tree.files.size(); i++) {
            if (keep[i]) continue;
            RecordEntry& e = record.files[tree.files[i].name];
            e.hash = preps[i].written_hash;
            e.sources = keys[i];
            written.push_back(tree.files[i].name);
        }
        err = put_in_place(r, d, record, written);
        if (!err.empty()) r.fail(err + " (la destinazione è incompleta)");
    }
    for (const std::string& f : r.failures) con_printf("errore: %s\n", f.c_str());
    if (o.verbosity != Verbosity::kQuiet || !r.failures.empty())
        con_printf("Officina ricostruisci: %lu file, %ld modificati, %ld ricostruiti, %lu non riusciti\n",
                   (unsigned long)tree.files.size(), r.edited.load(), r.rebuilt.load(), (unsigned long)failed);
    if (!r.failures.empty()) {
        if (!err.empty()) {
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
