// controlla and stato: the dump texts of the work folder as they are now,
// checked against the untranslated ones.
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "across.h"
#include "checks.h"
#include "file_io.h"
#include "hash.h"
#include "work_limits.h"
#include "platform.h"
#include "run.h"
#include "editable_form.h"
#include "forms.h"
#include "unused.h"
#include "work_tree.h"

namespace {

std::string load(const std::string& work, WorkTree* tree) {
    std::string text;
    if (!read_text(join_path(work, kManifestName), kMaxText, &text).empty())
        return work + " non è una cartella di lavoro di Officina (manca " + kManifestName + ")";
    return manifest_read(text, tree);
}

struct Unopened {
    std::string path, why;
};

struct ImageCount {
    long total = 0;
    std::vector<std::string> edited;  // the PNG files whose pixels changed
    std::vector<std::string> missing; // editable forms that are no longer there
};

void walk(const std::string& work, const Node& n, std::vector<Unopened>* notes, ImageCount* images) {
    if (!n.note.empty()) notes->push_back({n.path, n.note});
    for (const Node& m : n.members) walk(work, m, notes, images);
    const EditableForm* f = form_of(n.form);
    if (f == nullptr || !f->image) return;
    images->total++;
    std::string png, form = n.path + form_suffix(n.form);
    std::string err = read_form(work, form, &png);
    if (!err.empty()) images->missing.push_back(form + ": " + err);
    else if (!form_unedited(work, n, png)) images->edited.push_back(form);
}

// The share of the untranslated lines that were translated: lines added to
// a text do not raise it, and a text with errors never reads as finished.
double percent(const DumpStats& s) {
    if (s.original_lines == 0) return s.errors > 0 ? 0.0 : 100.0;
    double p = 100.0 * (double)(s.original_lines - s.unchanged) / (double)s.original_lines;
    if (p < 0) p = 0;
    return s.errors > 0 && p > 99.9 ? 99.9 : p;
}

// Reads the work folder and checks every text of it, the width from the
// command line or else the manifest.  @return false, after printing why,
// when the work folder cannot be read.
bool load_checks(const std::string& work, const RunOptions& o, WorkTree* tree, std::vector<TextCheck>* checks) {
    std::string err = load(work, tree);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return false;
    }
    *checks = check_all(work, *tree, o.max_width >= 0 ? o.max_width : tree->max_width);
    return true;
}

}  // namespace

int run_controlla(const std::string& work, const RunOptions& o) {
    WorkTree tree;
    std::vector<TextCheck> checks;
    if (!load_checks(work, o, &tree, &checks)) return 2;
    long errors = 0, warnings = 0, files_with_errors = 0;
    for (const TextCheck& c : checks) {
        if (!c.failure.empty()) {
            con_printf("%s: errore: %s\n", c.path.c_str(), c.failure.c_str());
            errors++;
            files_with_errors++;
            continue;
        }
        for (const Diagnostic& d : c.diagnostics) con_printf("%s\n", format_diagnostic(c.path, d).c_str());
        errors += c.stats.errors;
        warnings += c.stats.warnings;
        if (c.stats.errors > 0) files_with_errors++;
    }
    AcrossChecks across;
    check_across(work, tree, &across);
    if (!across.glossary_failure.empty()) con_printf("avviso: %s\n", across.glossary_failure.c_str());
    for (const AcrossFinding& f : across.findings) con_printf("%s\n", format_diagnostic(f.path, f.where).c_str());
    warnings += (long)across.findings.size() + (across.glossary_failure.empty() ? 0 : 1);
    for (const std::string& f : unused_files(work, tree)) {
        con_printf("avviso: %s\n", unused_message(f).c_str());
        warnings++;
    }
    con_printf("Officina controlla: %lu testi, %ld con errori, %ld errori, %ld avvisi\n", (unsigned long)checks.size(),
               files_with_errors, errors, warnings);
    return errors > 0 ? 2 : 0;
}

int run_stato(const std::string& work, const RunOptions& o) {
    WorkTree tree;
    std::vector<TextCheck> checks;
    if (!load_checks(work, o, &tree, &checks)) return 2;
    // A text that cannot be read counts as one error: never finished.
    for (TextCheck& c : checks)
        if (!c.failure.empty()) c.stats.errors = 1;
    // Least finished first (a text that cannot be read before all); equal
    // ones by name.
    std::stable_sort(checks.begin(), checks.end(), [](const TextCheck& a, const TextCheck& b) {
        if (a.failure.empty() != b.failure.empty()) return !a.failure.empty();
        double pa = percent(a.stats), pb = percent(b.stats);
        return pa != pb ? pa < pb : a.path < b.path;
    });
    std::vector<Unopened> notes;
    ImageCount images;
    AcrossChecks across;
    check_across(work, tree, &across);
    std::vector<std::string> unused = unused_files(work, tree);
    for (const Node& n : tree.files) walk(work, n, &notes, &images);
    DumpStats total;
    for (const TextCheck& c : checks) {
        total.stanzas += c.stats.stanzas;
        total.text_lines += c.stats.text_lines;
        total.original_lines += c.stats.original_lines;
        total.changed += c.stats.changed;
        total.unchanged += c.stats.unchanged;
        total.errors += c.stats.errors;
        total.warnings += c.stats.warnings;
    }
    if (o.json) {
        using nlohmann::json;
        auto row = [](const DumpStats& s) {
            return json{{"stanze", s.stanzas},     {"righe", s.text_lines},    {"tradotte", s.changed},
                        {"uguali", s.unchanged},   {"errori", s.errors},       {"avvisi", s.warnings},
                        {"righe_originali", s.original_lines},
                        {"percentuale", percent(s)}, {"finito", s.errors == 0 && percent(s) >= 100.0}};
        };
        json j;
        j["testi"] = json::array();
        for (const TextCheck& c : checks) {
            json r = row(c.stats);
            r["file"] = c.path;
            if (!c.failure.empty()) r["problema"] = c.failure;
            j["testi"].push_back(r);
        }
        j["totale"] = row(total);
        j["immagini"] = {{"totale", images.total}, {"modificate", images.edited.size()}, {"file_modificati", images.edited},
                         {"mancanti", images.missing}};
        j["traduzioni_diverse"] = across.differing;
        j["non_usati"] = unused;
        j["senza_forma_modificabile"] = json::array();
        for (const Unopened& u : notes) j["senza_forma_modificabile"].push_back({{"file", u.path}, {"motivo", u.why}});
        printf("%s\n", j.dump(2, ' ', false, json::error_handler_t::replace).c_str());
        return 0;
    }
    const char* head = "%-44s %7s %7s %9s %7s %6s %6s %6s\n";
    con_printf(head, "testo", "stanze", "righe", "tradotte", "uguali", "errori", "avvisi", "%");
    auto line = [](const std::string& name, const DumpStats& s) {
        con_printf("%-44s %7d %7d %9d %7d %6d %6d %5.1f%%\n", name.c_str(), s.stanzas, s.text_lines, s.changed,
                   s.unchanged, s.errors, s.warnings, percent(s));
    };
    for (const TextCheck& c : checks) line(c.path, c.stats);
    line("totale", total);
    con_printf("Immagini: %ld, modificate %lu\n", images.total, (unsigned long)images.edited.size());
    for (const std::string& e : images.edited) con_printf("Immagine modificata: %s\n", e.c_str());
    for (const std::string& m : images.missing) con_printf("%s\n", m.c_str());
    con_printf("Riquadri di un testo uguale tradotti in modo diverso: %ld\n", across.differing);
    for (const TextCheck& c : checks)
        if (!c.failure.empty()) con_printf("%s: %s\n", c.path.c_str(), c.failure.c_str());
    for (const Unopened& u : notes) con_printf("Senza forma modificabile: %s: %s\n", u.path.c_str(), u.why.c_str());
    for (const std::string& f : unused) con_printf("%s\n", unused_message(f).c_str());
    return 0;
}
