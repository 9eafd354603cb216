// patch: the game and its rebuilt translation compared file by file; each
// file that differs as a VCDIFF delta, each new one whole, with the
// manifest of every file and the players' page.
#include <filesystem>
#include <mutex>
#include <set>

#include "file_io.h"
#include "fresh_folder.h"
#include "work_limits.h"
#include "names.h"
#include "patch_io.h"
#include "patch_manifest.h"
#include "platform.h"
#include "players_page.h"
#include "pool.h"
#include "run.h"
#include "vcdiff.h"
#include "zip.h"

namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The bytes the encoder reads, summed on their way, so that a file that
// changed since it was compared is noticed.
struct SummedRead {
    MemberStream in;
    SumStream sum;
};
// A read error (-1) or the end (0) goes back to the encoder unchanged; only bytes really read
// enter the sum.
long long summed_read(void* ctx, void* buf, size_t n) {
    SummedRead* r = static_cast<SummedRead*>(ctx);
    long long got = member_read(&r->in, buf, n);
    if (got > 0) r->sum.add(buf, (size_t)got);
    return got;
}

int output_write(void* ctx, const void* data, size_t n) {
    return plat_fwrite(data, 1, n, static_cast<FILE*>(ctx)) == n ? 0 : -1;
}

// The original is held whole in memory while the translated file is streamed past it. Once the
// output is open, each early return abandons it, so a delta is put in place only after encoding
// and the sum check have both succeeded. The input is closed by MemberStream's destructor on every
// path.
std::string write_delta(const std::string& origin, const std::string& translated, const PatchEntry& e,
                        const std::string& to) {
    WholeFile source;
    std::string err = source.load(origin, kMaxFileSize);
    if (err.empty()) err = make_folders(parent_of(to));
    if (!err.empty()) return err;
    SummedRead r;
    r.in.f = plat_open_input(plat_name_from_utf8(translated).c_str());
    // No limit but the end of the file: a loose file has no member size to stop at.
    r.in.left = UINT64_MAX;
    if (r.in.f == nullptr) return "Impossibile aprire il file " + translated;
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(to).c_str()) == nullptr) return "Impossibile creare il file " + to;
    std::string why;
    if (vcdiff_encode(source.data(), source.size(), VcdReader{summed_read, &r}, VcdWriter{output_write, o.f}, &why) != 0) {
        plat_output_abandon(&o);
        return e.path + ": " + why;
    }
    // e.result was summed by compare_folders and goes into the manifest, so a delta made from
    // other bytes would not agree with it.
    if (r.sum.sum() != e.result) {
        plat_output_abandon(&o);
        return "Il file " + translated + " è cambiato durante la scrittura della patch";
    }
    if (plat_output_commit(&o) != 0) return "Impossibile scrivere il file " + to;
    return "";
}

std::string write_text(const std::string& path, const std::string& text) {
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(path).c_str()) == nullptr) return "Impossibile creare il file " + path;
    if (text_write(o.f, text.data(), text.size()) != 0) {
        plat_output_abandon(&o);
        return "Impossibile scrivere il file " + path;
    }
    return plat_output_commit(&o) == 0 ? "" : "Impossibile scrivere il file " + path;
}

// Every file of both folders with its sums and what the patch does with it.
bool compare_folders(const std::string& origin, const std::string& translated, Pool& pool,
                     PatchManifest* m, Failures* fails) {
    std::vector<PatchEntry>* entries = &m->files;
    std::vector<std::string> before, after;
    std::string err = list_files(origin, &before);
    if (err.empty()) err = list_files(translated, &after, &m->empty_folders);
    if (!err.empty()) {
        fails->add(err);
        return false;
    }
    // Sets make each lookup below logarithmic; the vectors keep the sorted order in which the
    // entries and the messages come out.
    std::set<std::string> in_after(after.begin(), after.end()), in_before(before.begin(), before.end());
    // A file may be unchanged, changed or new, but there is no action that removes one, so an
    // original file absent from the translation stops the patch. All such names are gathered
    // before giving up, not just the first.
    for (const std::string& f : before)
        if (in_after.count(f) == 0) fails->add("Il file " + f + " dell'originale manca nella traduzione");
    for (const std::string& f : after)
        if (!portable_path(f)) fails->add("Il nome " + f + " non è portabile: la patch non lo può contenere");
        else if (f == kPatchManifestName || f == kPatchPageName) fails->add("Il file " + f + " ha un nome riservato alla patch");
    if (!fails->list.empty()) return false;
    // Sized before any task starts: the tasks hold pointers into this vector, and growing it later
    // would move the entries under them. Each task writes only its own entry, so the entries need
    // no lock.
    entries->resize(after.size());
    Pool::Group g;
    for (size_t i = 0; i < after.size(); i++) {
        PatchEntry* e = &(*entries)[i];
        e->path = after[i];
        bool old = in_before.count(after[i]) > 0;
        // e, old and fails are copied because the loop moves on before the task runs; the two
        // folder names can be references since the wait below comes before the return.
        pool.run(&g, [=, &origin, &translated] {
            std::string err = sum_file(join_path(translated, e->path), &e->result);
            // Only a file present on both sides has a source sum. Equal sums mean kSame, different
            // ones kDelta, and a file without an original is kWhole.
            if (err.empty() && old) err = sum_file(join_path(origin, e->path), &e->source);
            if (!err.empty()) fails->add(err);
            else if (!old) e->action = PatchAction::kWhole;
            else e->action = e->source == e->result ? PatchAction::kSame : PatchAction::kDelta;
        });
    }
    pool.wait(&g);
    // What the tasks threw is kept by the pool, apart from the messages they added themselves;
    // both must be empty before the entries can be relied on.
    for (const std::string& f : pool.failures()) fails->add(f);
    if (!fails->list.empty()) return false;
    for (const PatchEntry& e : *entries)
        if (e.result.size > kMaxFileSize || e.source.size > kMaxFileSize) fails->add("Il file " + e.path + " supera 4 GiB");
    if (!fails->list.empty()) return false;
    // The names the patch will hold, checked as applica checks them.
    PatchManifest again;
    // Writing the manifest and reading it straight back refuses a bad one now, before any patch
    // file is written.
    err = patch_manifest_read(patch_manifest_write(*m), &again);
    if (!err.empty()) fails->add(err);
    return fails->list.empty();
}

}  // namespace

// Returns 0 when the patch is in place and 2 on any failure. The checks and the comparison come
// first, so a refused run has not yet opened its output folder. After that, failures are collected
// in fails, and each later step runs only while that list is empty.
int run_patch(const std::string& origin, const std::string& translated, const std::string& patch, const RunOptions& o) {
    Failures fails;
    bool zip = ends_with(patch, ".zip") || ends_with(patch, ".ZIP");
    std::string err;
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link whose target is gone counts as an
    // existing file.
    if (zip && fs::exists(fs::symlink_status(fs::u8path(patch), ec)))
        err = "Il file " + patch + " esiste già: Officina non lo sostituisce";
    if (err.empty()) err = check_fresh_destination(patch, {origin, translated});
    // equivalent compares the folders themselves and not their spelling, so one folder reached by
    // two paths or through a link is caught.
    if (err.empty() && (fs::equivalent(fs::u8path(origin), fs::u8path(translated), ec) && !ec))
        err = "L'originale e la traduzione sono la stessa cartella";
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    Pool pool(o.threads);
    PatchManifest manifest;
    const std::vector<PatchEntry>& entries = manifest.files;
    if (!compare_folders(origin, translated, pool, &manifest, &fails)) {
        for (const std::string& f : fails.list) con_printf("errore: %s\n", f.c_str());
        con_printf("Patch non scritta - Operazione non riuscita\n");
        return 2;
    }
    // A zip is made from the folder, written beside it first.
    FreshFolder folder;
    err = folder.open(zip ? patch + ".cartella" : patch);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    const std::string root = folder.path();
    Progress progress(o.verbosity, o.terminal);
    uint64_t bytes = 0;
    long deltas = 0, whole = 0;
    // Totals are fixed before the tasks start. Bytes are those of the translated files, not of the
    // deltas, and each task reports the same figure when it ends, so the progress adds up to the
    // total.
    for (const PatchEntry& e : entries) {
        if (e.action == PatchAction::kSame) continue;
        (e.action == PatchAction::kDelta ? deltas : whole)++;
        bytes += e.result.size;
    }
    progress.start((uint64_t)(deltas + whole), bytes);
    Pool::Group g;
    for (const PatchEntry& e : entries) {
        if (e.action == PatchAction::kSame) continue;
        // The task outlives this turn of the loop, so it takes a copy of the pointer; entries is
        // no longer changed, which keeps the pointer valid.
        const PatchEntry* p = &e;
        pool.run(&g, [&, p] {
            progress.file_begun(patch_member(*p));
            std::string out = join_path(root, patch_member(*p));
            std::string from = join_path(translated, p->path);
            // A string of the task's own: the outer err is captured by reference and would be
            // shared between threads.
            std::string err;
            if (p->action == PatchAction::kDelta) {
                err = write_delta(join_path(origin, p->path), from, *p, out);
            } else {
                MemberStream in;
                in.f = plat_open_input(plat_name_from_utf8(from).c_str());
                in.left = UINT64_MAX;
                FileSum got;
                err = in.f == nullptr ? "Impossibile aprire il file " + from : copy_with_sum(&in, from, out, &got);
                if (err.empty() && got != p->result) err = "Il file " + from + " è cambiato durante la scrittura della patch";
            }
            // A failure does not stop the other tasks; each one still reports its progress and
            // adds its own message.
            if (!err.empty()) fails.add(err);
            progress.bytes_done(p->result.size);
            progress.file_done(patch_member(*p));
        });
    }
    // The tasks use this function's locals by reference, and fails.list is read below without its
    // lock, so nothing may go on before they have all ended.
    pool.wait(&g);
    progress.stop();
    for (const std::string& f : pool.failures()) fails.add(f);
    // The manifest and then the page are written last, and only if every file succeeded.
    if (fails.list.empty()) err = write_text(join_path(root, kPatchManifestName), patch_manifest_write(manifest));
    if (err.empty() && fails.list.empty()) err = write_text(join_path(root, kPatchPageName), players_page(entries));
    if (!err.empty()) fails.add(err);
    if (fails.list.empty() && zip) {
        // The manifest and the page lead the archive, followed by the changed and new files in the
        // order of the entries; unchanged files appear only in the manifest.
        std::vector<ZipInput> inputs = {{kPatchManifestName, join_path(root, kPatchManifestName)},
                                        {kPatchPageName, join_path(root, kPatchPageName)}};
        for (const PatchEntry& e : entries)
            if (e.action != PatchAction::kSame) inputs.push_back({patch_member(e), join_path(root, patch_member(e))});
        err = zip_write(patch, inputs);
        if (!err.empty()) fails.add(err);
    } else if (fails.list.empty()) {
        err = folder.commit();
        if (!err.empty()) fails.add(err);
    }
    // Reached after a commit, after a failure and after a zip, where the folder was only a step on
    // the way.
    folder.abandon();
    for (const std::string& f : fails.list) con_printf("errore: %s\n", f.c_str());
    if (!fails.list.empty()) {
        con_printf("Patch non scritta - Operazione non riuscita\n");
        return 2;
    }
    // Quiet silences the summary only; errors above are printed anyway. The unchanged files are
    // what remains: 10 entries with 3 deltas and 2 new leave 5.
    if (o.verbosity != Verbosity::kQuiet) {
        con_printf("Officina patch: %lu file, %ld cambiati (delta), %ld nuovi, %lu uguali\n", (unsigned long)entries.size(),
                   deltas, whole, (unsigned long)(entries.size() - deltas - whole));
        con_printf("Patch scritta in %s - Operazione riuscita\n", patch.c_str());
    }
    return 0;
}
