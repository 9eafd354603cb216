// importa: the translations of the team's PO and CSV files written into the
// dump texts.  A file with any fault is refused whole, so a text never gets
// half of what a translator sent.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "csv.h"
#include "exchange.h"
#include "file_io.h"
#include "work_limits.h"
#include "paths.h"
#include "platform.h"
#include "po.h"
#include "run.h"
#include "work_texts.h"

namespace fs = std::filesystem;

namespace {

// An accepted translation together with its source line, which later messages about clashes and
// replaced work point to.
struct Given {
    std::string text;   // the translation, line ends as "\n"
    std::string where;  // "FILE.po:LINE"
};

// One dump text with the translations accepted for it, by box.
struct Plan {
    WorkText text;
    std::map<std::string, size_t> by_key;  // box name -> index
    std::map<size_t, Given> given;
};

// The translations one exchange file offers, checked before any is taken.
struct Offer {
    std::string file;  // under the exchange folder
    // A single entry makes take drop every box of the file.
    std::vector<std::string> refusals;
    // Boxes wait here until the whole file has passed. The Plan pointers stay good while the map
    // of plans grows, because each Plan sits behind its own unique_ptr.
    std::vector<std::pair<Plan*, std::pair<size_t, Given>>> boxes;
    long fuzzy = 0;
    // at is empty or ":LINE", so a message reads "a.po:12: why".
    void refuse(const std::string& at, const std::string& why) { refusals.push_back(file + at + ": " + why); }
};

// What the exchange files of one run share. The plans build up from file to file, so a PO and a
// CSV aimed at the same text meet in one Plan, and a box translated by both is noticed.
struct ImportRun {
    std::string work, source;
    std::map<std::string, const Node*> nodes;  // by dump text path
    std::map<std::string, std::unique_ptr<Plan>> plans;
    long files = 0, refused = 0, fuzzy = 0;
    std::vector<std::string> refusals;

    // The plan of a dump text, read on first use; nullptr for no such text.
    Plan* plan(const std::string& path, std::string* why) {
        auto p = plans.find(path);
        if (p != plans.end()) return p->second.get();
        auto n = nodes.find(path);
        if (n == nodes.end()) {
            *why = "nessun testo " + path + " nella cartella di lavoro";
            return nullptr;
        }
        auto plan = std::make_unique<Plan>();
        load_work_text(work, *n->second, &plan->text);
        // A text that fails to load is not stored, so a later request tries it again and gets its
        // own reason.
        if (!plan->text.failure.empty()) {
            *why = plan->text.failure;
            return nullptr;
        }
        for (size_t i = 0; i < plan->text.original.boxes.size(); i++) plan->by_key[plan->text.original.boxes[i].key()] = i;
        return (plans[path] = std::move(plan)).get();
    }
};

// A translation for box i of plan p, from `where`: checked against the
// original box.  @return "" or why it is refused.
std::string offer_box(Offer& o, Plan* p, size_t i, const std::string& translation, const std::string& where) {
    const TextBox& b = p->text.original.boxes[i];
    // Line ends are made "\n" first, so that the comparisons here and in translated_text see only
    // real differences.
    std::string t = lf_only(translation);
    // An empty translation is neither offered nor refused: the box keeps what the dump text holds
    // now.
    if (t.empty()) return "";
    // The file is UTF-8, but its escapes ("\350", "\xE8") can give any byte:
    // one that is no UTF-8 would leave the whole dump text unreadable.
    if (first_bad_utf8_line(t) > 0)
        return "riquadro " + b.key() + ": la traduzione ha un byte che non è UTF-8 (scritto come \\ooo o \\xhh): scrivere "
                                       "le lettere come sono";
    std::string diff = element_difference(b.text, t);
    if (!diff.empty()) return "riquadro " + b.key() + ": " + diff;
    // Later steps use i on text.now.boxes as well as on the original boxes, so only a paired text
    // may get an entry in given.
    if (!p->text.paired)
        return p->text.path + " " + p->text.unpaired + ": correggere prima il testo (Officina controlla dice dove)";
    o.boxes.push_back({p, {i, Given{t, where}}});
    return "";
}

// Checks a PO file against the one dump text its name points to. A fault of the whole file ends
// the reading, while a fault of one message is noted and the loop goes on, so that one run reports
// the faults of many messages.
void read_po(ImportRun& r, Offer& o, const std::string& bytes) {
    // "0100.po" becomes "0100.txt". Cutting three characters relies on take sending only names
    // with a three-character extension here.
    std::string path = o.file.substr(0, o.file.size() - 3) + ".txt", why;
    Plan* p = r.plan(path, &why);
    if (p == nullptr) return o.refuse("", why + " (il nome del file PO dice a quale testo va)");
    PoFile f;
    PoError e;
    if (po_read(bytes, &f, &e) != kPoOk) return o.refuse(e.line > 0 ? ":" + std::to_string(e.line) : "", e.message);
    std::string type = po_header_field(f, "Content-Type");
    std::string lower = type;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    // A file that declares no type passes, since take has already checked its bytes; only a
    // declared charset other than UTF-8 is refused.
    if (!type.empty() && lower.find("charset=utf-8") == std::string::npos)
        return o.refuse(":1", "il file non è in UTF-8 (" + type + "): salvarlo in UTF-8");
    std::map<std::string, int> seen;
    for (const PoMessage& m : f.messages) {
        if (m.is_header()) continue;
        const std::string at = ":" + std::to_string(m.line);
        // This comes before the other checks, so a fuzzy message is never a fault, nor does it
        // count as the first of a double entry.
        if (m.fuzzy()) {
            o.fuzzy++;
            continue;
        }
        if (m.has_plural) {
            o.refuse(at, "voce con forme plurali: i riquadri del gioco non ne hanno");
            continue;
        }
        if (!m.has_context) {
            o.refuse(at, "voce senza msgctxt: non dice a quale riquadro va");
            continue;
        }
        auto k = p->by_key.find(m.context);
        if (k == p->by_key.end()) {
            o.refuse(at, "msgctxt \"" + m.context + "\" non nomina nessun riquadro di " + path);
            continue;
        }
        if (seen.count(m.context) != 0) {
            o.refuse(at, "voce doppia: il riquadro " + m.context + " è già alla riga " + std::to_string(seen[m.context]));
            continue;
        }
        // Noted before the msgid is compared, so a second message for the box is called double
        // even when the first one is refused just below.
        seen[m.context] = m.line;
        // The key alone could still name a box whose text is now another; an equal msgid shows
        // that the translation was made from this text.
        if (lf_only(m.id) != p->text.original.boxes[k->second].text) {
            o.refuse(at, "il msgid non è il testo originale del riquadro " + m.context +
                             ": il file è di una versione precedente? aggiornarlo con msgmerge e il modello .pot");
            continue;
        }
        std::string why_not = offer_box(o, p, k->second, m.strs[0], o.file + at);
        if (!why_not.empty()) o.refuse(at, why_not);
    }
}

// A label the spreadsheet took for a number ("0100" shown and saved as
// "100") gets its four digits back.
std::string label_cell(std::string s) {
    // "100" becomes "0100" and "7" becomes "0007". An empty cell, a label with any other
    // character, or one of four characters or more comes back unchanged.
    bool digits = !s.empty() && s.size() < 4;
    for (char c : s) digits = digits && c >= '0' && c <= '9';
    return digits ? std::string(4 - s.size(), '0') + s : s;
}

// Checks a CSV file row by row. Unlike a PO, each row names its own dump text, so one file can
// feed several plans, and double rows are looked for by text and box together.
void read_csv(ImportRun& r, Offer& o, const std::string& bytes) {
    std::vector<CsvRow> rows;
    CsvError e;
    if (csv_read(bytes, &rows, &e) != kCsvOk) return o.refuse(e.row > 0 ? ":" + std::to_string(e.row) : "", e.message);
    if (rows.empty()) return;
    int col[kColumns];
    for (int c = 0; c < kColumns; c++) {
        auto it = std::find(rows[0].cells.begin(), rows[0].cells.end(), kCsvColumns[c]);
        // Columns are found by name in the first row, so their order is free and extra ones are
        // ignored. Only the speaker and the note may be absent.
        col[c] = it == rows[0].cells.end() ? -1 : int(it - rows[0].cells.begin());
        if (col[c] < 0 && c != kColSpeaker && c != kColNote)
            return o.refuse(":" + std::to_string(rows[0].row),
                            std::string("manca la colonna \"") + kCsvColumns[c] + "\" nella prima riga");
    }
    std::map<std::string, int> seen;
    for (size_t i = 1; i < rows.size(); i++) {
        const CsvRow& row = rows[i];
        // A row shorter than the first one gives empty cells. An absent column has index -1, which
        // as size_t is beyond any row and gives an empty cell too.
        auto cell = [&](int c) { return size_t(col[c]) < row.cells.size() ? csv_unguard(row.cells[col[c]]) : std::string(); };
        const std::string at = ":" + std::to_string(row.row);
        std::string path = cell(kColFile), why;
        // Blank rows are passed over, but a translation without a file name goes on to the lookup,
        // so it is not lost in silence.
        if (path.empty() && cell(kColTranslation).empty()) continue;
        Plan* p = r.plan(path, &why);
        if (p == nullptr) {
            o.refuse(at, why);
            continue;
        }
        std::string key = label_cell(cell(kColStanza)) + ":" + cell(kColBox);
        auto k = p->by_key.find(key);
        if (k == p->by_key.end()) {
            o.refuse(at, "nessun riquadro " + key + " in " + path);
            continue;
        }
        if (seen.count(path + "\n" + key) != 0) {
            o.refuse(at, "riga doppia: il riquadro " + key + " di " + path + " è già alla riga " +
                             std::to_string(seen[path + "\n" + key]));
            continue;
        }
        seen[path + "\n" + key] = row.row;
        // The cell's line ends may have changed on the way through a spreadsheet, so they are made
        // even before comparing.
        if (lf_only(cell(kColOriginal)) != p->text.original.boxes[k->second].text) {
            o.refuse(at, "originale cambiato nel riquadro " + key + " di " + path + ": la colonna \"originale\" va lasciata com'è");
            continue;
        }
        std::string why_not = offer_box(o, p, k->second, cell(kColTranslation), o.file + at);
        if (!why_not.empty()) o.refuse(at, why_not);
    }
}

// The exchange folder's PO and CSV files, relative, sorted.
std::string list_sources(const std::string& source, std::vector<std::string>* out) {
    std::error_code ec;
    fs::path root = fs::u8path(source);
    if (!fs::is_directory(root, ec)) return "Impossibile aprire la cartella " + source;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().u8string();
        for (char& c : ext) c = (char)tolower((unsigned char)c);
        if (ext != ".po" && ext != ".csv") continue;
        if (out->size() >= (size_t)kMaxNodes) return "Troppi file in " + source + ": oltre " + std::to_string(kMaxNodes);
        out->push_back(it->path().lexically_relative(root).generic_u8string());
    }
    // An iteration stopped by an error leaves ec set, and a list that may be partial is not used.
    if (ec) return "Impossibile leggere la cartella " + source;
    // The library promises no order for directory entries. Sorting fixes which of two clashing
    // files is taken first, and so which one is refused.
    std::sort(out->begin(), out->end());
    return "";
}

// Takes one exchange file whole or not at all: read_po or read_csv fills an Offer, and its boxes
// go into the plans only if nothing in it was refused.
void take(ImportRun& r, const std::string& rel) {
    Offer o;
    o.file = rel;
    std::string bytes;
    std::string e = read_text(join_path(r.source, rel), std::max(kPoMaxBytes, kCsvMaxBytes), &bytes);
    int bad = e.empty() ? first_bad_utf8_line(bytes) : 0;
    // list_sources lets through only .po and .csv in any case, so the length of the extension is
    // enough to tell them apart.
    const bool po = fs::u8path(rel).extension().u8string().size() == 3;  // ".po", ".PO"
    if (!e.empty()) o.refuse("", e);
    else if (bad > 0 && po) o.refuse(":" + std::to_string(bad), "un byte non è UTF-8: salvare il file in UTF-8");
    else if (bad > 0)
        o.refuse("", "alla riga " + std::to_string(bad) +
                         " del file un byte non è UTF-8: salvare il file in UTF-8 (\"CSV UTF-8\" nei fogli di calcolo)");
    else if (po) read_po(r, o, bytes);
    else read_csv(r, o, bytes);
    r.files++;
    // Counted even when the file is refused below.
    r.fuzzy += o.fuzzy;
    // A box another file has translated already: the team must say which.
    for (const auto& b : o.boxes) {
        // given holds only boxes of files accepted earlier, so of two files that clash the later
        // one is refused whole and the earlier one stands.
        auto g = b.first->given.find(b.second.first);
        if (g != b.first->given.end())
            o.refusals.push_back(b.second.second.where + ": il riquadro " + b.first->text.original.boxes[b.second.first].key() +
                                 " di " + b.first->text.path + " è già tradotto in " + g->second.where);
    }
    if (!o.refusals.empty()) {
        r.refused++;
        r.refusals.insert(r.refusals.end(), o.refusals.begin(), o.refusals.end());
        return;
    }
    for (const auto& b : o.boxes) b.first->given[b.second.first] = b.second.second;
}

// The dump text with the translations given: only the boxes' bytes change,
// written with the text's own line ends.  @return whether anything did.
bool translated_text(const Plan& p, std::string* out) {
    const WorkText& t = p.text;
    out->clear();
    // at is the first byte of t.edited not yet copied. If the one changed box spans bytes 10 to
    // 14, bytes 0 to 9 are copied, the new text follows, at becomes 14, and the rest is appended
    // after the loop.
    size_t at = 0;
    bool changed = false;
    // The map runs by box index and the copying only goes forward, so the boxes must lie in the
    // text in index order.
    for (const auto& g : p.given) {
        const TextBox& b = t.now.boxes[g.first];
        if (g.second.text == b.text) continue;
        std::string text;
        // With "\r\n" as the text's line end, "a\nb" is written as "a\r\nb".
        for (char c : g.second.text) text += c == '\n' ? t.now.eol : std::string(1, c);
        out->append(t.edited, at, b.begin - at);
        *out += text;
        at = b.end;
        changed = true;
    }
    out->append(t.edited, at, std::string::npos);
    return changed;
}

}  // namespace

// Gathers the exchange files into plans, writes the texts that change, then has run_controlla look
// at the result. A refused file does not stop the others, so a return of 2 can still leave new
// translations in the work folder.
int run_importa(const std::string& source, const std::string& work, const RunOptions& o) {
    WorkTree tree;
    ImportRun r;
    r.work = work;
    r.source = source;
    std::vector<std::string> files;
    std::string err = read_work_tree(work, &tree);
    if (err.empty()) err = list_sources(source, &files);
    if (!err.empty()) {
        con_printf("%s - Operazione non riuscita\n", err.c_str());
        return 2;
    }
    for (const Node* n : script_nodes(tree)) r.nodes[n->path + form_suffix(n->form)] = n;
    // Every file is taken before any text is written, so a text fed by several files is written
    // once and clashes are known in time.
    for (const std::string& f : files) take(r, f);
    long boxes = 0, texts = 0;
    std::vector<std::string> failures, replaced;
    for (const auto& p : r.plans) {
        std::string text;
        // A plan may have nothing to write, for instance when the file that asked for it was
        // refused; its text is then left alone.
        if (!translated_text(*p.second, &text)) continue;
        std::string e = write_whole(join_path(work, p.first), text.data(), text.size());
        if (!e.empty()) {
            failures.push_back(e);
            // Leaving here keeps the boxes of an unwritten text out of the totals and the
            // warnings.
            continue;
        }
        texts++;
        const WorkText& t = p.second->text;
        for (const auto& g : p.second->given) {
            // now is still the text as read before the write, which is what tells a changed box
            // from one that already had this translation.
            const TextBox& now = t.now.boxes[g.first];
            if (g.second.text == now.text) continue;
            boxes++;
            // The team's file is the newer work, but a translation written
            // in the dump text itself is not dropped without a word.
            if (now.text != t.original.boxes[g.first].text)
                replaced.push_back(g.second.where + ": riquadro " + now.key() + ": la traduzione che aveva in " + t.path + ":" +
                                   std::to_string(now.line) + " è sostituita da quella importata");
        }
    }
    // These warnings do not affect the return value, unlike the refusals and failures after them.
    for (const std::string& s : replaced) con_printf("avviso: %s\n", s.c_str());
    for (const std::string& s : r.refusals) con_printf("errore: %s\n", s.c_str());
    for (const std::string& s : failures) con_printf("errore: %s\n", s.c_str());
    if (r.refused > 0) con_printf("%ld file rifiutati: di questi nulla è stato scritto\n", r.refused);
    // What the translations make of the texts, as controlla says it.
    int checked = run_controlla(work, o);
    con_printf("Officina importa: %ld file letti, %ld riquadri cambiati in %ld testi, %ld voci fuzzy saltate, %ld file "
               "rifiutati\n",
               r.files, boxes, texts, r.fuzzy, r.refused);
    if (r.refused > 0 || !failures.empty() || checked != 0) {
        // The first wording is kept for a run where only run_controlla objects; any refused file
        // or failed write makes it "incompleta".
        con_printf("Importazione %s - Operazione non riuscita\n", checked != 0 && r.refused == 0 && failures.empty()
                                                                      ? "fatta, ma i testi hanno errori"
                                                                      : "incompleta");
        return 2;
    }
    con_printf("Traduzioni importate in %s - Operazione riuscita\n", work.c_str());
    return 0;
}
