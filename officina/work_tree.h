// The work folder's picture of the original files: what each file and
// member is, where it lies and what it hashed to, written to officina.json.
#ifndef OFFICINA_WORK_TREE_H
#define OFFICINA_WORK_TREE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "afs_image.h"
#include "layout.h"

class Pool;

// The keys of the rows of the container kinds (container_kind.h) and of
// the editable forms (editable_form.h); what each kind and form does is in
// its row, the manifest's words too.
enum class NodeKind { kFile, kAfs, kSequence, kPvmh };
enum class FormKind { kNone, kScript, kTexture, kFont };

struct Node {
    std::string name;  // file name in its folder
    std::string path;  // path under the work folder, "/" between folders
    NodeKind kind = NodeKind::kFile;
    std::string type;  // the content's suffix ("l62c", "gbix.pvr", ...; "" for none known)
    uint64_t size = 0;
    std::string hash;
    // Containers: the layout, the members in table order.
    Layout layout;
    uint64_t names_pointer = 0;
    std::vector<Node> members;
    // A member of an archive with a name table.
    bool has_stored = false;
    std::string stored_name;
    AfsDate date{};
    // The editable form, when the round trip held.
    FormKind form = FormKind::kNone;
    bool compressed = false;  // the script is the expansion of an L62C file
    bool has_palette = false; // the texture was shown through the palette kept aside
    std::string form_hash;
    // The hidden copies' hashes, to tell a hand edit there; "" in a work
    // folder opened before they were kept.
    std::string skeleton_hash;  // an archive's or sequence's skeleton
    std::string palette_hash;
    std::string note;  // why the file has no editable form or was not opened
};

struct WorkTree {
    int version = 1;
    bool single_file = false;  // the origin was one file, not a folder
    std::string origin;        // the origin as given, for the refusal to rebuild onto it
    std::vector<Node> files;   // the origin's files, by path
    std::vector<std::string> empty_folders;  // the origin's folders that hold nothing, mirrored too
    int max_width = 0;         // longest text line the checks accept; 0: not checked
};

// Names of the work folder.
extern const char* const kManifestName;  // "officina.json"
extern const char* const kHiddenDir;     // ".officina"
std::string form_suffix(FormKind f);     // ".txt", ".png"
std::string original_store(const std::string& path);  // .officina/originali/<path>
std::string skeleton_store(const std::string& path);  // .officina/scheletri/<path>.scheletro
std::string text_store(const std::string& path);      // .officina/testi/<path>.txt
std::string palette_store(const std::string& path);   // .officina/tavolozze/<path>.pvpl

// The manifest of t as JSON text in *json.  @return "": building the text
// cannot fail; writing it out is the caller's checked write.
std::string manifest_write(const WorkTree& t, std::string* json);
// Reads a manifest, one of some hundred kB or more on the pool's threads;
// the outcome and the message do not depend on them.  @return "" or an
// Italian message.
std::string manifest_read(std::string_view json, WorkTree* t, Pool& pool);
// The same on threads threads started for it, or (0) as many as the
// manifest's length is worth.
std::string manifest_read(std::string_view json, WorkTree* t, unsigned threads = 0);

#endif
