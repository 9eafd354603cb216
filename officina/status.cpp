// controlla and stato: what the work folder holds, read from the manifest
// and the editable forms as they are now.
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "file_io.h"
#include "hash.h"
#include "limits.h"
#include "platform.h"
#include "run.h"
#include "work_tree.h"

namespace {

struct FormState {
    std::string path;  // the editable form, under the work folder
    bool edited = false;
    bool missing = false;
};

struct Unopened {
    std::string path, why;
};

void walk(const std::string& work, const Node& n, std::vector<FormState>* forms, std::vector<Unopened>* notes) {
    if (!n.note.empty()) notes->push_back({n.path, n.note});
    for (const Node& m : n.members) walk(work, m, forms, notes);
    if (n.form == FormKind::kNone) return;
    FormState f;
    f.path = n.path + form_suffix(n.form);
    std::string text;
    if (!read_text(join_path(work, f.path), kMaxText, &text).empty()) f.missing = true;
    else f.edited = hash_bytes(text.data(), text.size()) != n.form_hash;
    forms->push_back(f);
}

std::string load(const std::string& work, WorkTree* tree) {
    std::string text;
    if (!read_text(join_path(work, kManifestName), kMaxText, &text).empty())
        return work + " non è una cartella di lavoro di Officina (manca " + kManifestName + ")";
    return manifest_read(text, tree);
}

}  // namespace

int run_controlla(const std::string& work, const RunOptions& o) {
    WorkTree tree;
    std::string err = load(work, &tree);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    std::vector<FormState> forms;
    std::vector<Unopened> notes;
    for (const Node& n : tree.files) walk(work, n, &forms, &notes);
    long missing = 0, edited = 0;
    for (const FormState& f : forms) {
        if (f.missing) {
            con_printf("%s: errore: il testo manca o non si legge\n", f.path.c_str());
            missing++;
        }
        if (f.edited) edited++;
    }
    (void)o;
    con_printf("Officina controlla: %zu testi, %ld modificati, %ld errori, 0 avvisi\n", forms.size(), edited, missing);
    return missing > 0 ? 2 : 0;
}

int run_stato(const std::string& work, const RunOptions& o) {
    WorkTree tree;
    std::string err = load(work, &tree);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    std::vector<FormState> forms;
    std::vector<Unopened> notes;
    for (const Node& n : tree.files) walk(work, n, &forms, &notes);
    if (o.json) {
        nlohmann::json j;
        j["testi"] = nlohmann::json::array();
        for (const FormState& f : forms) j["testi"].push_back({{"file", f.path}, {"modificato", f.edited}});
        j["senza_forma"] = nlohmann::json::array();
        for (const Unopened& u : notes) j["senza_forma"].push_back({{"file", u.path}, {"motivo", u.why}});
        std::string s = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        printf("%s\n", s.c_str());
        return 0;
    }
    for (const FormState& f : forms) con_printf("%-40s %s\n", f.path.c_str(), f.edited ? "modificato" : "da tradurre");
    for (const Unopened& u : notes) con_printf("%s: %s\n", u.path.c_str(), u.why.c_str());
    return 0;
}
