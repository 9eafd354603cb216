#include "work_texts.h"

#include "cp1252.h"
#include "editable_form.h"
#include "file_io.h"
#include "work_limits.h"
#include "paths.h"

namespace {
void walk(const Node& n, std::vector<const Node*>* out) {
    for (const Node& m : n.members) walk(m, out);
    if (is_text(n)) out->push_back(&n);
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
    int bad = first_bad_utf8_line(out->edited);
    if (bad > 0) out->unpaired = "non è in UTF-8 (riga " + std::to_string(bad) + ")";
    else if (!same_boxes(out->original, out->now)) out->unpaired = "i suoi riquadri <text> non sono più quelli dell'originale";
    out->paired = out->unpaired.empty();
}

int first_bad_utf8_line(const std::string& s) {
    int line = 1;
    for (size_t i = 0; i < s.size();) {
        unsigned cp;
        size_t n;
        if (!utf8_decode_one(s, i, &cp, &n)) return line;
        line += s[i] == '\n';
        i += n;
    }
    return 0;
}
