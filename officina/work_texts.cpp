#include "work_texts.h"

#include "file_io.h"
#include "limits.h"
#include "paths.h"

namespace {
void walk(const Node& n, std::vector<const Node*>* out) {
    for (const Node& m : n.members) walk(m, out);
    if (n.form == FormKind::kScript) out->push_back(&n);
}
}  // namespace

std::string read_work_tree(const std::string& work, WorkTree* tree) {
    std::string text;
    if (!read_text(join_path(work, kManifestName), kMaxText, &text).empty())
        return work + " non è una cartella di lavoro di Officina (manca " + kManifestName + ")";
    return manifest_read(text, tree);
}

std::vector<const Node*> script_nodes(const WorkTree& t) {
    std::vector<const Node*> out;
    for (const Node& n : t.files) walk(n, &out);
    return out;
}

std::string WorkText::translation(size_t i) const {
    if (!paired || i >= now.boxes.size() || now.boxes[i].text == original.boxes[i].text) return "";
    return now.boxes[i].text;
}

void load_work_text(const std::string& work, const Node& n, WorkText* out) {
    *out = WorkText();
    out->node = &n;
    out->path = n.path + form_suffix(n.form);
    if (!is_plain_relative(n.path)) {
        out->failure = "percorso non valido nel manifesto: " + n.path;
        return;
    }
    std::string original;
    out->failure = read_text(join_path(work, out->path), kMaxText, &out->edited);
    if (out->failure.empty()) out->failure = read_text(join_path(work, text_store(n.path)), kMaxText, &original);
    if (!out->failure.empty()) return;
    out->original = scan_boxes(original);
    out->now = scan_boxes(out->edited);
    out->paired = same_boxes(out->original, out->now);
}
