/*
 * Reads the members of a patch through one interface, whether it is a folder or a zip, and moves
 * whole files in and out with their sums. PatchInput::open settles which of the two it is and, for
 * a zip, keeps the directory in memory; open_member then gives a MemberStream that member_read
 * drains. read_member and copy_with_sum both run on that same loop, into a string or into a new
 * file. Errors come back as messages, with "" for success.
 */
#include "patch_io.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "file_io.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

// All n bytes or failure: a short read at the end of the file counts as an error too.
int file_read_at(void* ctx, uint64_t pos, void* buf, size_t n) {
    FILE* f = static_cast<FILE*>(ctx);
    return plat_seek64(f, pos) == 0 && fread(buf, 1, n, f) == n ? 0 : -1;
}

}  // namespace

// Never reads past left, so a member inside a zip ends where its size says. With left at 100000
// and a buffer of 65536, the calls give 65536, 34464 and then 0. Returns -1 on a read error.
long long member_read(void* ctx, void* buf, size_t n) {
    MemberStream* s = static_cast<MemberStream*>(ctx);
    size_t want = (size_t)std::min<uint64_t>(n, s->left);
    if (want == 0) return 0;
    size_t got = fread(buf, 1, want, s->f);
    if (got < want && ferror(s->f)) return -1;
    s->left -= got;
    return (long long)got;
}

std::string PatchInput::open(const std::string& patch) {
    path_ = patch;
    std::error_code ec;
    fs::file_status st = fs::status(fs::u8path(patch), ec);
    // A folder needs no directory: zip_ stays false and the names are looked up on disk when asked
    // for.
    if (fs::is_directory(st)) return "";
    if (!fs::is_regular_file(st)) return "Impossibile aprire la patch " + patch;
    zip_ = true;
    FILE* f = plat_open_input(plat_name_from_utf8(patch).c_str());
    if (f == nullptr) return "Impossibile aprire la patch " + patch;
    long long size = plat_seek_end(f);
    std::vector<ZipMember> list;
    std::string err = size < 0 ? "file zip illeggibile" : zip_read_directory(ZipBytes{file_read_at, f, (uint64_t)size}, &list);
    // Only the directory is kept. Each open_member opens the file again, so every stream has its
    // own position and several can be read at once.
    fclose(f);
    if (!err.empty()) return patch + ": " + err;
    for (const ZipMember& m : list) members_[m.name] = m;
    return "";
}

bool PatchInput::has(const std::string& name) const {
    if (zip_) return members_.count(name) > 0;
    std::error_code ec;
    return fs::is_regular_file(fs::u8path(join_path(path_, name)), ec);
}

// s must be fresh, since its f is overwritten without being closed. After a failure past the
// opening, s still owns the file and closes it. A zip member's bytes are handed out as they are
// stored; nothing here unpacks them.
std::string PatchInput::open_member(const std::string& name, MemberStream* s) const {
    std::string file = zip_ ? path_ : join_path(path_, name);
    s->f = plat_open_input(plat_name_from_utf8(file).c_str());
    if (s->f == nullptr) return "Impossibile aprire " + name + " nella patch";
    if (!zip_) {
        s->left = UINT64_MAX;
        return "";
    }
    auto it = members_.find(name);
    if (it == members_.end()) return "Manca " + name + " nella patch";
    if (plat_seek64(s->f, it->second.offset) != 0) return "Impossibile leggere " + name + " nella patch";
    s->left = it->second.size;
    return "";
}

std::string PatchInput::read_member(const std::string& name, uint64_t max, std::string* out) const {
    MemberStream s;
    std::string err = open_member(name, &s);
    if (!err.empty()) return err;
    out->clear();
    std::vector<char> buf(1 << 16);
    long long got;
    while ((got = member_read(&s, buf.data(), buf.size())) > 0) {
        // Checked before appending, so *out never grows beyond max; after an error it may hold the
        // first part of the member.
        if (out->size() + (size_t)got > max) return name + " nella patch supera la dimensione massima";
        out->append(buf.data(), (size_t)got);
    }
    if (got < 0) return "Impossibile leggere " + name + " nella patch";
    return "";
}

// *sum is set only once the file is in place; from serves only the error message. The stream stays
// the caller's to close.
std::string copy_with_sum(MemberStream* in, const std::string& from, const std::string& to, FileSum* sum) {
    std::string err = make_folders(parent_of(to));
    if (!err.empty()) return err;
    PlatOutput o;
    if (plat_output_open(&o, plat_name_from_utf8(to).c_str()) == nullptr) return "Impossibile creare il file " + to;
    std::vector<unsigned char> buf(1 << 20);
    SumStream s;
    long long got;
    while ((got = member_read(in, buf.data(), buf.size())) > 0) {
        if (plat_fwrite(buf.data(), 1, (size_t)got, o.f) != (size_t)got) {
            plat_output_abandon(&o);
            return "Impossibile scrivere il file " + to;
        }
        s.add(buf.data(), (size_t)got);
    }
    if (got < 0) {
        plat_output_abandon(&o);
        return "Impossibile leggere " + from;
    }
    if (plat_output_commit(&o) != 0) return "Impossibile scrivere il file " + to;
    *sum = s.sum();
    return "";
}

WholeFile::~WholeFile() { free(p_); }

// For one load per object: p_ is set without freeing an earlier block. An empty file allocates
// nothing and leaves data() null with size() 0. n_ is set only on success, and a block left by a
// failed read is freed by the destructor.
std::string WholeFile::load(const std::string& path, uint64_t max) {
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    long long n = plat_file_length(f);
    std::string err;
    if (n < 0) err = "Il file " + path + " non è un file normale";
    else if ((uint64_t)n > max || (uint64_t)n > SIZE_MAX) err = "Il file " + path + " supera la dimensione massima";
    else if (n > 0 && (p_ = static_cast<unsigned char*>(plat_alloc_large((size_t)n))) == nullptr)
        err = "Errore nell'allocazione della memoria";
    else if (n > 0 && fread(p_, 1, (size_t)n, f) != (size_t)n) err = "Impossibile leggere il file " + path;
    // A file that grew since it was measured is not the one compared.
    else if (fgetc(f) != EOF) err = "Il file " + path + " è cambiato durante la lettura";
    fclose(f);
    if (err.empty()) n_ = (uint64_t)n;
    return err;
}

std::string list_files(const std::string& folder, std::vector<std::string>* files,
                       std::vector<std::string>* empty_folders) {
    files->clear();
    if (empty_folders != nullptr) empty_folders->clear();
    std::error_code ec;
    fs::path root = fs::u8path(folder);
    if (!fs::is_directory(root, ec)) return folder + " non è una cartella";
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) return "Impossibile leggere la cartella " + folder;
    for (; it != end; it.increment(ec)) {
        if (ec) return "Impossibile leggere la cartella " + folder;
        // Paths are relative to folder, in UTF-8 with "/" on every platform, so lists from two
        // folders can be compared name by name.
        std::string rel = it->path().lexically_relative(root).generic_u8string();
        // Only a folder with nothing at all in it is listed: if "a" holds just an empty "b", the
        // list gets "a/b" and not "a". Entries that are neither files nor folders are left out.
        if (it->is_regular_file(ec)) files->push_back(rel);
        else if (empty_folders != nullptr && it->is_directory(ec) && fs::is_empty(it->path(), ec) && !ec)
            empty_folders->push_back(rel);
    }
    std::sort(files->begin(), files->end());
    if (empty_folders != nullptr) std::sort(empty_folders->begin(), empty_folders->end());
    return "";
}
