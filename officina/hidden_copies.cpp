/*
 * Compares the hidden copies of one node with the hashes recorded for them and words the refusal.
 * The skeleton is looked at first, then the palette, and the first trouble found is returned. A
 * copy with no recorded hash is not read at all.
 */
#include "hidden_copies.h"

#include "container_kind.h"
#include "file_io.h"
#include "work_limits.h"

namespace {

std::string changed(const std::string& copy, const std::string& instead) {
    return copy + ": la copia dell'originale è stata modificata; " + instead;
}

// The hash the skeleton of n was kept with; empty: none known.
std::string skeleton_hash(const Node& n) {
    // A plain file returns here even when its hash is empty, because the result of container_kind
    // is used below without a null check.
    if (!n.skeleton_hash.empty() || n.kind == NodeKind::kFile) return n.skeleton_hash;
    return container_kind(n.kind)->kept_whole ? n.hash : "";
}

}  // namespace

std::string copy_edited(const std::string& copy, const std::string& form_path) {
    return changed(copy, "il file da modificare è " + form_path);
}

std::string skeleton_edited(const std::string& path) {
    return changed(skeleton_store(path), "i file da modificare sono in " + path + "/");
}

std::string hidden_copy_check(const std::string& work, const Node& n, bool* edited) {
    struct Copy {
        std::string hash, store, message;
    } copies[] = {
        {skeleton_hash(n), skeleton_store(n.path), skeleton_edited(n.path)},
        {n.palette_hash, palette_store(n.path), copy_edited(palette_store(n.path), n.path + form_suffix(n.form))},
    };
    if (edited != nullptr) *edited = false;
    for (const Copy& c : copies) {
        if (c.hash.empty()) continue;
        std::string hash;
        std::string err = hash_whole(join_path(work, c.store), kMaxFileSize, &hash);
        if (!err.empty()) return err;
        // Only a copy that was read and differs sets *edited.
        if (hash != c.hash) {
            if (edited != nullptr) *edited = true;
            return c.message;
        }
    }
    return "";
}
