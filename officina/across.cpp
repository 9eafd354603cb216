/*
 * Walks the script nodes of a work tree once and collects warnings about translated boxes. One map
 * lives for the whole walk, keyed by original text, so boxes are compared across files as well as
 * within one. The glossary is read once beforehand and tried on each translated box.
 */
#include "across.h"

#include <map>

#include "glossary.h"
#include "work_texts.h"

namespace {

struct Place {
    std::string path;
    int line;
    std::string stanza;
    std::string translation;
};

std::string place_text(const Place& p) { return p.path + ":" + std::to_string(p.line) + " [" + p.stanza + "]"; }

}  // namespace

void check_across(const std::string& work, const WorkTree& t, AcrossChecks* out) {
    *out = AcrossChecks();
    std::vector<GlossaryTerm> glossary;
    // A glossary that cannot be read does not stop the walk: the reason goes to the caller and the
    // boxes are still compared.
    out->glossary_failure = read_glossary(work, &glossary);
    // The first translated box of each original, and the translations
    // already reported against it.
    std::map<std::string, Place> first;
    for (const Node* n : script_nodes(t)) {
        WorkText w;
        load_work_text(work, *n, &w);
        if (!w.failure.empty() || !w.paired) continue;  // controlla reports these on their own
        for (size_t i = 0; i < w.original.boxes.size(); i++) {
            const std::string tr = w.translation(i);
            if (tr.empty()) continue;
            const TextBox& o = w.original.boxes[i];
            const TextBox& b = w.now.boxes[i];
            auto warn = [&](const std::string& message) {
                out->findings.push_back({w.path, Diagnostic{b.line, 1, false, b.stanza, message}});
            };
            Place here{w.path, b.line, b.stanza, tr};
            // emplace leaves an entry already there alone, so the earliest box stays the
            // reference: of translations A, B, B, A the second and third are reported, the fourth
            // is not.
            auto f = first.emplace(o.text, here);
            if (!f.second && f.first->second.translation != tr) {
                out->differing++;
                warn("stesso testo originale di " + place_text(f.first->second) + ", ma tradotto in modo diverso");
            }
            for (const GlossaryTerm& g : glossary)
                if (holds_term(o.text, g.term) && !holds_term(tr, g.translation))
                    warn("glossario: \"" + g.term + "\" si traduce \"" + g.translation + "\", che qui manca");
        }
    }
}
