// applica: a player's copy of the game checked file by file against the
// patch's manifest, then the whole translated game written into a new
// folder, each file checked against the sums the patch promises.
#include <filesystem>
#include <mutex>
#include <set>

#include "file_io.h"
#include "fresh_folder.h"
#include "work_limits.h"
#include "patch_io.h"
#include "patch_manifest.h"
#include "platform.h"
#include "pool.h"
#include "run.h"
#include "vcdiff.h"

namespace fs = std::filesystem;

namespace {

// The decoded bytes on their way into the fresh file, summed; a window
// that reads earlier output reads the fresh file again.
struct DecodedOut {
    explicit DecodedOut(PlatOutput* out) : o(out) {}
    // Borrowed: whoever opened the output also commits or abandons it.
    PlatOutput* o;
    SumStream sum;
    // Opened at the first read back, so a delta that never reads its own output needs no second
    // handle.
    FILE* back = nullptr;
    ~DecodedOut() {
        if (back != nullptr) fclose(back);
    }
};
// Handed to vcdiff_decode as its writer; -1 stops the decoding. Bytes are summed only once the
// stream has taken them all, so the sum follows the output in order.
int decoded_write(void* ctx, const void* data, size_t n) {
    DecodedOut* d = static_cast<DecodedOut*>(ctx);
    if (plat_fwrite(data, 1, n, d->o->f) != n) return -1;
    d->sum.add(data, n);
    return 0;
}
int decoded_read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
    DecodedOut* d = static_cast<DecodedOut*>(ctx);
    // The latest bytes may still sit in the buffer of the writing stream, where the second handle
    // cannot see them; without the flush a window reading them would come up short.
    if (fflush(d->o->f) != 0) return -1;
    if (d->back == nullptr) {
        // The output may be written under a temporary name, and then the bytes are there and not
        // yet at dest.
        const std::string& name = d->o->fresh.empty() ? d->o->dest : d->o->fresh;
        d->back = plat_open_input(name.c_str());
        if (d->back == nullptr) return -1;
    }
    // A short read is a failure too: the decoder asks only for output it has already written.
    return plat_seek64(d->back, pos) == 0 && fread(buf, 1, n, d->back) == n ? 0 : -1;
}

// Decodes the entry's delta against the player's file into `to`.  *got:
// the sums of what was decoded; a file that is not the promised result is
// not kept, and the caller names both sums.  @return "" or a message.
std::string apply_delta(const PatchInput& in, const std::string& game_file, const PatchEntry& e, const std::string& to,
                        FileSum* got) {
    WholeFile source;
    std::string err = source.load(game_file, kMaxFileSize);
    if (err.empty()) err = make_folders(parent_of(to));
    if (!err.empty()) return err;
    MemberStream delta;
    err = in.open_member(patch_member(e), &delta);
    if (!err.empty()) return err;
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(to).c_str()) == nullptr) return "Impossibile creare il file " + to;
    DecodedOut d(&o);
    VcdReadBack back{decoded_read_at, &d};
    std::string why;
    if (vcdiff_decode(source.data(), source.size(), VcdReader{member_read, &delta}, VcdWriter{decoded_write, &d}, &back,
                      e.result.size, &why) != 0) {
        plat_output_abandon(&o);
        return patch_member(e) + ": " + why;
    }
    *got = d.sum.sum();
    // The empty string returned here does not mean that the file exists: it has been dropped, and
    // *got is what tells the caller. make_file compares the same two sums again and words the
    // message.
    if (*got != e.result) {
        plat_output_abandon(&o);
        return "";
    }
    return plat_output_commit(&o) == 0 ? "" : "Impossibile scrivere il file " + to;
}

// Makes one file of the translated game.  @return "" or a message.
std::string make_file(const PatchInput& in, const std::string& game, const PatchEntry& e, const std::string& to) {
    std::string game_file = join_path(game, e.path);
    FileSum got;
    std::string err;
    if (e.action == PatchAction::kDelta) {
        err = apply_delta(in, game_file, e, to, &got);
    } else {
        MemberStream s;
        if (e.action == PatchAction::kWhole) {
            err = in.open_member(e.path, &s);
        } else {
            s.f = plat_open_input(plat_name_from_utf8(game_file).c_str());
            // A file of the game has no member length to count down, so the bytes left are set
            // beyond any real size and the copy runs to the end of the file.
            s.left = UINT64_MAX;
            if (s.f == nullptr) err = "Impossibile aprire il file " + game_file;
        }
        if (err.empty()) err = copy_with_sum(&s, e.action == PatchAction::kWhole ? e.path : game_file, to, &got);
    }
    if (!err.empty()) return err;
    // The one check shared by all three actions. A mismatch becomes a failure in run_applica, and
    // a single failure keeps the whole folder from being committed.
    if (got != e.result) return e.path + ": il file scritto non è quello che la patch promette (atteso " + describe_sum(e.result) +
                              "; ottenuto " + describe_sum(got) + ")";
    return "";
}

}  // namespace

// Goes through stages, each entered only if the one before found no fault: the patch and its
// manifest, the destination, the sums of the player's files, the writing into a fresh folder, the
// commit. Returns 0 once the folder is committed and 2 for any failure.
int run_applica(const std::string& patch, const std::string& game, const std::string& dest, const RunOptions& o) {
    PatchInput in;
    std::string err = in.open(patch);
    std::string text;
    PatchManifest manifest;
    // A reference, so it can be bound while the manifest is still empty: it shows the entries once
    // patch_manifest_read has filled them in.
    const std::vector<PatchEntry>& entries = manifest.files;
    if (err.empty() && !in.has(kPatchManifestName))
        err = patch + " non è una patch di Officina (manca " + kPatchManifestName + ")";
    if (err.empty()) err = in.read_member(kPatchManifestName, kMaxPatchManifest, &text);
    if (err.empty()) {
        err = patch_manifest_read(text, &manifest);
        if (!err.empty()) err = patch + ": " + err;
    }
    std::error_code ec;
    if (err.empty() && !fs::is_directory(fs::u8path(game), ec)) err = game + " non è una cartella";
    if (err.empty()) err = check_fresh_destination(dest, {game, patch});
    // Members are looked for before the long work, so that an incomplete patch is refused at once.
    // An entry with an empty member name needs nothing from the patch.
    for (const PatchEntry& e : entries) {
        if (!err.empty()) break;
        std::string m = patch_member(e);
        if (!m.empty() && !in.has(m)) err = "Manca " + m + " nella patch";
    }
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    // Every file of the player's copy the patch starts from, before
    // anything is written.
    Failures fails;
    Pool pool(o.threads);
    Progress progress(o.verbosity, o.terminal);
    uint64_t files_total = 0, bytes_total = 0;
    for (const PatchEntry& e : entries) {
        files_total++;
        // Files that start from the player's copy count twice, once read for the check and once
        // written: a delta from 10 MiB to 12 MiB adds 22, a whole file of 12 MiB adds 12.
        bytes_total += e.result.size + (e.action == PatchAction::kWhole ? 0 : e.source.size);
    }
    progress.start(files_total, bytes_total);
    Pool::Group checks;
    for (const PatchEntry& e : entries) {
        if (e.action == PatchAction::kWhole) continue;
        // The job may run after this turn of the loop has ended, so it takes the pointer by value;
        // the entry itself stays in the manifest, which outlives both groups.
        const PatchEntry* p = &e;
        pool.run(&checks, [&, p] {
            progress.file_begun(p->path);
            // The files count once written; their bytes count as read too.
            struct Done {
                Progress& pr;
                uint64_t n;
                // Done in a destructor so that the early return for a missing file adds its bytes
                // too; otherwise the progress would fall short of its total.
                ~Done() { pr.bytes_done(n); }
            } done{progress, p->source.size};
            std::string file = join_path(game, p->path);
            std::error_code ec2;
            if (!fs::is_regular_file(fs::u8path(file), ec2)) {
                fails.add("manca il file " + p->path + " nel gioco");
                return;
            }
            FileSum have;
            std::string e2 = sum_file(file, &have);
            if (!e2.empty()) fails.add(e2);
            else if (have != p->source)
                fails.add(p->path + ": non è la versione del gioco per cui è fatta la patch (attesa: " +
                          describe_sum(p->source) + "; trovata: " + describe_sum(have) + ")");
        });
    }
    // The list of failures is read without a lock below, which is sound only once no job can add
    // to it.
    pool.wait(&checks);
    for (const std::string& f : pool.failures()) fails.add(f);
    if (!fails.list.empty()) {
        progress.stop();
        for (const std::string& f : fails.list) con_printf("errore: %s\n", f.c_str());
        con_printf("La copia del gioco non è quella per cui è fatta la patch: nulla è stato scritto - Operazione non riuscita\n");
        return 2;
    }
    std::vector<std::string> present;
    // Files the patch does not know only bring a warning, so a folder that cannot be listed is
    // passed over without an error.
    if (list_files(game, &present).empty()) {
        std::set<std::string> known;
        for (const PatchEntry& e : entries) known.insert(e.path);
        for (const std::string& f : present)
            if (known.count(f) == 0) progress.message("avviso: " + f + " non fa parte del gioco della patch e non è copiato");
    }
    // Opened only now, so that a copy of the game that was refused leaves no new folder behind.
    FreshFolder folder;
    err = folder.open(dest);
    if (!err.empty()) {
        progress.stop();
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    Pool::Group files;
    for (const PatchEntry& e : entries) {
        const PatchEntry* p = &e;
        pool.run(&files, [&, p] {
            progress.file_begun(p->path);
            std::string e2 = make_file(in, game, *p, join_path(folder.path(), p->path));
            if (!e2.empty()) fails.add(e2);
            // Counted whether or not the file was made, since the total was reckoned over all
            // entries.
            progress.bytes_done(p->result.size);
            progress.file_done(p->path);
        });
    }
    pool.wait(&files);
    progress.stop();
    for (const std::string& f : pool.failures()) fails.add(f);
    // No job makes these folders, as jobs create only the parents of files.
    for (const std::string& f : manifest.empty_folders) {
        std::string e2 = make_folders(join_path(folder.path(), f));
        if (!e2.empty()) fails.add(e2);
    }
    // All or nothing: one failed file or folder and the destination does not appear, even if the
    // others were written well.
    if (fails.list.empty()) {
        err = folder.commit();
        if (!err.empty()) fails.add(err);
    }
    // Reached after a successful commit as well, so abandon must leave a committed folder alone.
    folder.abandon();
    for (const std::string& f : fails.list) con_printf("errore: %s\n", f.c_str());
    if (!fails.list.empty()) {
        con_printf("Gioco tradotto non scritto - Operazione non riuscita\n");
        return 2;
    }
    if (o.verbosity != Verbosity::kQuiet) {
        long deltas = 0, whole = 0;
        for (const PatchEntry& e : entries) {
            if (e.action == PatchAction::kDelta) deltas++;
            if (e.action == PatchAction::kWhole) whole++;
        }
        // Copied files are what remains: 10 entries with 2 deltas and 1 whole file give 7.
        con_printf("Officina applica: %lu file, %ld dai delta, %ld nuovi, %lu copiati\n", (unsigned long)entries.size(),
                   deltas, whole, (unsigned long)(entries.size() - deltas - whole));
        con_printf("Gioco tradotto scritto in %s - Operazione riuscita\n", dest.c_str());
    }
    return 0;
}
