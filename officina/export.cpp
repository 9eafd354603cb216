// esporta: the boxes of every dump text for the team's translation tools,
// one PO file and its template per text, or one spreadsheet of them all.
#include <filesystem>

#include "csv.h"
#include "exchange.h"
#include "file_io.h"
#include "glossary.h"
#include "paths.h"
#include "platform.h"
#include "po.h"
#include "run.h"
#include "work_texts.h"

namespace fs = std::filesystem;

namespace {

// The elements and codes of the dump format, as the placeholders a
// translation tool keeps intact: "<wait/>", "<item num="0005"/>", "{12}".
// No comma in it: the flags of a PO line are separated by commas.
const char kPlaceholders[] = "placeholders:r\"<[a-zA-Z/][^>]*>|{[0-9A-F][0-9A-F]}\"";

// The speaker is held twice: among lines for a PO file, which has no column for it, and alone for
// the spreadsheet, which has one.
struct Notes {
    std::vector<std::string> lines;  // for the translator, "#." in a PO file
    std::string speaker;
};

// When the box has a speaker its note goes in first, and export_rows counts on that place to leave
// it out; a line put before it would make the spreadsheet drop the wrong note. A width of 0 or
// less means no limit and gives no note.
Notes notes_for(const TextBox& b, const std::vector<GlossaryTerm>& glossary, int width) {
    Notes n;
    if (!b.speaker.empty()) {
        n.speaker = "ritratto " + b.speaker;
        n.lines.push_back("parla: " + n.speaker);
    }
    if (b.choices > 0)
        n.lines.push_back("scelta: " + std::to_string(b.choices) + (b.choices == 1 ? " riga" : " righe") +
                          ", una per scelta; il gioco ne aspetta tante quante l'originale");
    if (width > 0) n.lines.push_back("larghezza massima: " + std::to_string(width) + " caratteri per riga");
    for (const GlossaryTerm& g : glossary)
        if (holds_term(b.text, g.term))
            n.lines.push_back("glossario: " + g.term + " = " + g.translation + (g.note.empty() ? "" : " (" + g.note + ")"));
    return n;
}

// The longest the whole box may be when every line fills the width.
int box_length_limit(const TextBox& b, int width) {
    // Counting starts at 1 because line breaks separate lines: with a width of 40, a text with two
    // breaks has 3 lines, and 40 * 3 plus the 2 breaks themselves gives 122.
    int lines = 1;
    for (char c : b.text) lines += c == '\n';
    return width * lines + (lines - 1);
}

// No id is set here, since an entry with an empty msgid is what PO tools take for the header; the
// fields go in its msgstr, one per line.
PoMessage header(const WorkText& t, const std::string& language, bool template_file) {
    PoMessage h;
    // The fields msgfmt -c looks for; who translated and when is for the
    // team's editor to fill in.
    std::string s = "Project-Id-Version: " + t.path + "\nPO-Revision-Date: \nLast-Translator: \nLanguage-Team: \n";
    s += "Language: " + (template_file ? std::string() : language) + "\n";
    s += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";
    s += std::string("X-Generator: ") + kGenerator + "\n";
    h.strs = {s};
    return h;
}

// One run's settings and totals, passed through both exporters. Entries in errors make the run
// return 2, while warnings are only printed.
struct ExportRun {
    std::string work, dest, language;
    int width = 0;
    std::vector<GlossaryTerm> glossary;
    long texts = 0, boxes = 0, translated = 0;
    std::vector<std::string> errors, warnings;
    std::vector<std::vector<std::string>> rows;  // the spreadsheet
};

// Fills the PO file and its template in one pass, so they hold the same entries in the same order
// and differ only in the language and the translations.
void export_po(ExportRun& r, const WorkText& t) {
    PoFile po, pot;
    po.messages.push_back(header(t, r.language, false));
    pot.messages.push_back(header(t, r.language, true));
    for (size_t i = 0; i < t.original.boxes.size(); i++) {
        const TextBox& b = t.original.boxes[i];
        if (b.text.empty()) continue;  // nothing to translate, and an empty msgid is the header's
        PoMessage m;
        m.extracted = notes_for(b, r.glossary, r.width).lines;
        // now.boxes[i] is taken as the counterpart of original.boxes[i] only when the text is
        // paired; otherwise the index could name another box or none, so the original's line is
        // given.
        m.references = {t.path + ":" + std::to_string(t.paired ? t.now.boxes[i].line : b.line)};
        if (!box_elements(b.text).empty()) m.flags.push_back(kPlaceholders);
        if (r.width > 0) m.flags.push_back("max-length:" + std::to_string(box_length_limit(b, r.width)));
        m.has_context = true;
        m.context = b.key();
        m.id = b.text;
        // The template takes its copy while the translation is still empty; the same message then
        // gets the translation for the PO file, so swapping these steps would put translations
        // into the template.
        m.strs = {""};
        pot.messages.push_back(m);
        m.strs = {t.translation(i)};
        r.translated += !m.strs[0].empty();
        po.messages.push_back(m);
        r.boxes++;
    }
    const std::string base = t.node->path;
    for (const auto& f : {std::make_pair(po_name(base), &po), std::make_pair(pot_name(base), &pot)}) {
        std::string text = po_write(*f.second);
        std::string e = write_whole(join_path(r.dest, f.first), text.data(), text.size());
        if (!e.empty()) r.errors.push_back(e);
    }
}

void export_rows(ExportRun& r, const WorkText& t) {
    for (size_t i = 0; i < t.original.boxes.size(); i++) {
        const TextBox& b = t.original.boxes[i];
        if (b.text.empty()) continue;
        Notes n = notes_for(b, r.glossary, r.width);
        std::string note;
        // Starts at 1 to skip the speaker's note, which has its own column here; the rest is
        // joined as "a; b".
        for (size_t k = n.speaker.empty() ? 0 : 1; k < n.lines.size(); k++) note += (note.empty() ? "" : "; ") + n.lines[k];
        std::string tr = t.translation(i);
        r.translated += !tr.empty();
        // The cells follow the order of kCsvColumns, so a change to one needs the same change in
        // the other.
        r.rows.push_back({t.path, b.stanza, std::to_string(b.number), n.speaker, b.text, tr, note});
        // A line of dialogue beginning "-" is no formula to the spreadsheet.
        for (std::string& cell : r.rows.back()) cell = csv_guard(cell);
        r.boxes++;
    }
}

// Refuses before it creates: the folder is made only after the checks pass, and one that exists
// already must be empty.
std::string check_dest(const std::string& work, const std::string& dest, const std::string& origin) {
    std::string e = check_destination(work, dest, "");
    if (e.empty()) e = check_outside_origin(dest, origin);
    if (!e.empty()) return e;
    std::error_code ec;
    fs::path d = fs::u8path(dest);
    if (fs::exists(d, ec)) {
        if (!fs::is_directory(d, ec)) return dest + " non è una cartella";
        if (fs::directory_iterator(d, ec) != fs::directory_iterator())
            return "La cartella " + dest + " non è vuota: esporta non scrive sopra file che ci sono già";
    }
    return make_folders(dest);
}

}  // namespace

// Returns 2 for a failed setup, before any text is loaded, or for errors collected later; an
// unpaired text alone still gives 0.
int run_esporta(const std::string& work, const std::string& dest, const RunOptions& o) {
    WorkTree tree;
    std::string err = read_work_tree(work, &tree);
    ExportRun r;
    if (err.empty()) err = check_dest(work, dest, tree.origin);
    if (err.empty()) err = read_glossary(work, &r.glossary);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    r.work = work;
    r.dest = dest;
    r.language = o.language;
    // A negative option leaves the work folder's own value in force; 0 counts as given and lifts
    // the limit.
    r.width = o.max_width >= 0 ? o.max_width : tree.max_width;
    const bool csv = o.exchange == "csv";
    if (csv) {
        r.rows.push_back({});
        for (const char* c : kCsvColumns) r.rows[0].push_back(c);
    }
    for (const Node* n : script_nodes(tree)) {
        WorkText t;
        load_work_text(work, *n, &t);
        if (!t.failure.empty()) {
            r.errors.push_back(t.path + ": " + t.failure);
            continue;
        }
        if (!t.paired)
            r.warnings.push_back(t.path + ": " + t.unpaired + " (Officina controlla dice dove): le sue traduzioni non "
                                          "sono esportate");
        r.texts++;
        if (csv) export_rows(r, t);
        else export_po(r, t);
    }
    // Written once after the loop, since the rows of the texts share one file, and also when some
    // texts failed.
    if (csv) {
        std::string text = csv_write(r.rows);
        std::string e = write_whole(join_path(dest, kCsvName), text.data(), text.size());
        if (!e.empty()) r.errors.push_back(e);
    }
    for (const std::string& w : r.warnings) con_printf("avviso: %s\n", w.c_str());
    for (const std::string& e : r.errors) con_printf("errore: %s\n", e.c_str());
    if (o.verbosity != Verbosity::kQuiet || !r.errors.empty())
        con_printf("Officina esporta: %ld testi, %ld riquadri, %ld tradotti, %lu errori\n", r.texts, r.boxes, r.translated,
                   (unsigned long)r.errors.size());
    if (!r.errors.empty()) {
        con_printf("Esportazione incompleta - Operazione non riuscita\n");
        return 2;
    }
    if (o.verbosity != Verbosity::kQuiet)
        con_printf("File %s in %s - Operazione riuscita\n", csv ? "CSV" : "PO", dest.c_str());
    return 0;
}
