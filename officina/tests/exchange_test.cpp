// Officina esporta and importa end to end: the boxes of a generated game
// out to PO and CSV files, edited as a translation tool or a spreadsheet
// edits them, back into the dump texts and through a rebuild into the
// script, checked with the single-file tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "cp1252.h"
#include "tree_maker.h"

namespace fs = std::filesystem;

namespace {

// The dump texts the sample game opens into.
const char* const kTexts[] = {"work/ev.dat.txt", "work/arch.afs/ev2.dat.l62c.txt"};

class OfficinaExchangeCli : public vt::CliFixture {
protected:
    OfficinaExchangeCli() : vt::CliFixture("Officina") {}

    std::string p(const std::string& rel) const { return dir.path(rel); }

    // A game of the sample scene twice: as a plain script file and as an
    // L62C member of an archive, opened into work/.
    void open_game() {
        ot::Bytes script = ot::sample_script();
        ot::write_file(p("orig/ev.dat"), script);
        ot::write_file(p("orig/arch.afs"), ot::make_afs({ot::compress(script)}, {2048, 2048, ot::AfsShape::kAfterTable}, {"ev2.dat"}));
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const char* f : kTexts) t.push_back(get(f));
        return t;
    }
    void expect_texts(const std::vector<std::string>& want, const std::string& what) {
        for (size_t i = 0; i < want.size(); i++) EXPECT_TRUE(get(kTexts[i]) == want[i]) << what << ": " << kTexts[i] << " changed";
    }
    // The dump text of the rebuilt script, in UTF-8, as the single-file
    // dumper writes it.
    std::string dumped(const std::string& script) {
        vt::RunResult r = vt::run_tool("Scribant", {"-e", script, "d.tmp"}, dir.dir());
        EXPECT_EQ(r.status, 0) << r.out;
        std::string text = cp1252_to_utf8(get("d.tmp"));
        fs::remove(p("d.tmp"));
        fs::remove(p(script + ".log"));
        return text;
    }
};

// The line of the first occurrence of needle in text, from 1.
int line_of(const std::string& text, const std::string& needle) {
    size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; i++) line += text[i] == '\n';
    return line;
}

// The PO entry of box ctxt given msgstr (already quoted as PO lines), as a
// translation editor saves it.
std::string with_msgstr(std::string po, const std::string& ctxt, const std::string& msgstr) {
    size_t at = po.find("msgctxt \"" + ctxt + "\"\n");
    if (at == std::string::npos) return "no such entry " + ctxt;
    size_t s = po.find("\nmsgstr ", at) + 1;
    size_t end = po.find("\n\n", s);
    if (end == std::string::npos) end = po.size() - 1;
    return po.replace(s, end - s, "msgstr " + msgstr);
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    return at == std::string::npos ? "missing: " + from : s.replace(at, from.size(), to);
}

bool have_gettext() { return std::system("msgfmt --version >/dev/null 2>&1") == 0; }

std::string shell(const std::string& dir, const std::string& command) {
    return "cd '" + dir + "' && " + command + " >gettext.log 2>&1";
}

// Nothing translated, something translated by hand in the dump text (saved
// LF-only with a byte-order mark, as some editors do): export and import,
// in either format, give every dump text back byte for byte.
TEST_F(OfficinaExchangeCli, ExportThenImportLeavesEveryTextAsItWas) {
    open_game();
    std::string hand = replaced(get(kTexts[1]), "You received a coil of rope.", "Hai ricevuto una corda.");
    std::string lf;
    for (char c : hand)
        if (c != '\r') lf += c;
    put(kTexts[1], "\xEF\xBB\xBF" + lf);
    const std::vector<std::string> before = texts();
    for (const char* format : {"po", "csv"}) {
        std::string out = std::string("x-") + format;
        vt::RunResult r = run({"esporta", "work", out, "--formato", format});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Officina esporta: 2 testi, 14 riquadri, 1 tradotti, 0 errori\n"), std::string::npos) << r.out;
        r = run({"importa", out, "work"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Officina importa: " + std::string(format[0] == 'p' ? "2" : "1") +
                             " file letti, 0 riquadri cambiati in 0 testi, 0 voci fuzzy saltate, 0 file rifiutati\n"),
                  std::string::npos)
            << r.out;
        expect_texts(before, format);
    }
    EXPECT_TRUE(exists("x-po/ev.dat.po") && exists("x-po/ev.dat.pot") && exists("x-po/arch.afs/ev2.dat.l62c.po"));
    std::string po = get("x-po/arch.afs/ev2.dat.l62c.po");
    EXPECT_NE(po.find("msgctxt \"0200:2\"\nmsgid \"You received a coil of rope.\"\nmsgstr \"Hai ricevuto una corda.\"\n"),
              std::string::npos)
        << po;
    std::string csv = get("x-csv/testi.csv");
    EXPECT_EQ(csv.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_NE(csv.find("\"arch.afs/ev2.dat.l62c.txt\",\"0100\",\"2\",\"ritratto 0003\",\"Yes, gladly.\nNot today.\",\"\",\"scelta: 2 righe"),
              std::string::npos)
        << csv;
    // An exchange folder is written only when new or empty.
    vt::RunResult r = run({"esporta", "work", "x-po"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "La cartella x-po non è vuota: esporta non scrive sopra file che ci sono già - Operazione non riuscita\n");
    r = run({"esporta", "work", "work/po"});
    EXPECT_EQ(r.status, 2) << r.out;
    r = run({"esporta", "work", "orig/po"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "La cartella orig/po sta nell'origine dei file, che non viene mai scritta - Operazione non riuscita\n");
    EXPECT_FALSE(exists("orig/po"));
}

// The options of the exchange belong to its commands; a language is a
// code as PO headers write it.
TEST_F(OfficinaExchangeCli, CommandLineStatuses) {
    open_game();
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"esporta", "work"}, 1},
        {{"esporta", "work", "a", "--formato", "json"}, 1},
        {{"stato", "work", "--formato", "po"}, 1},
        {{"importa", "a", "work", "--lingua", "it"}, 1},
        {{"esporta", "work", "b", "--lingua", "IT"}, 1},
        {{"esporta", "work", "c", "--lingua", "italiano"}, 1},
        {{"importa", "nowhere", "work"}, 2},
        {{"esporta", "work", "d", "--lingua", "pt_BR", "-q"}, 0},
        {{"esporta", "nowork", "e"}, 2},
    };
    for (const Case& c : cases) {
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.size() << "\n" << r.out;
    }
    EXPECT_NE(get("d/ev.dat.po").find("\"Language: pt_BR\\n\"\n"), std::string::npos);
    EXPECT_FALSE(exists("a") || exists("b") || exists("c") || exists("e"));
}

// The gettext tools accept what esporta writes, and a PO file they have
// passed through (msgcat rewraps it, msgmerge brings it in step with the
// template) imports to the same dump texts as the file itself.
TEST_F(OfficinaExchangeCli, GettextToolsReadAndRewriteTheFiles) {
    if (!have_gettext()) GTEST_SKIP() << "msgfmt is not installed (Debian package gettext)";
    open_game();
    vt::RunResult r = run({"esporta", "work", "x", "--lingua", "it", "--larghezza", "30"});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* f : {"ev.dat.po", "ev.dat.pot", "arch.afs/ev2.dat.l62c.po", "arch.afs/ev2.dat.l62c.pot"})
        EXPECT_EQ(std::system(shell(p("x"), std::string("msgfmt -c -o /dev/null ") + f).c_str()), 0)
            << f << "\n" << get("x/gettext.log");
    std::string po = get("x/ev.dat.po");
    EXPECT_NE(po.find("\"Language: it\\n\""), std::string::npos) << po;
    EXPECT_NE(po.find("#. larghezza massima: 30 caratteri per riga\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#, placeholders:r\"<[a-zA-Z/][^>]*>|{[0-9A-F][0-9A-F]}\", max-length:61\n"), std::string::npos) << po;
    po = with_msgstr(po, "0200:2", "\"Hai ricevuto una corda di canapa robusta e lunga, buona per il ponte.\"");
    po = with_msgstr(po, "0100:2", "\"Sì, volentieri.\\n\"\n\"Non oggi.\"");
    put("x/ev.dat.po", po);
    const std::vector<std::string> before = texts();
    r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> direct = texts();
    EXPECT_NE(direct[0], before[0]);
    // Back to the start, then through the tools: msgcat rewraps the lines
    // and sorts the entries by their msgid.
    put(kTexts[0], before[0]);
    ASSERT_EQ(std::system(shell(p("x"), "msgcat -s -w 20 ev.dat.po -o cat.tmp && mv cat.tmp ev.dat.po").c_str()), 0)
        << get("x/gettext.log");
    const std::string sorted = get("x/ev.dat.po");
    EXPECT_LT(sorted.find("msgctxt \"0300:1\""), sorted.find("msgctxt \"0100:1\"")) << sorted;
    EXPECT_NE(sorted.find("\"Hai ricevuto una \"\n"), std::string::npos) << sorted;
    r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_texts(direct, "after msgcat");
    // msgmerge brings the file in step with the template: the entry of a
    // box that is no more stays only as an obsolete one.
    put(kTexts[0], before[0]);
    put("x/ev.dat.po", sorted + "\nmsgctxt \"9999:1\"\nmsgid \"Gone.\"\nmsgstr \"Via.\"\n");
    ASSERT_EQ(std::system(shell(p("x"), "msgmerge -q ev.dat.po ev.dat.pot -o cat.tmp && mv cat.tmp ev.dat.po").c_str()), 0)
        << get("x/gettext.log");
    EXPECT_NE(get("x/ev.dat.po").find("#~ msgctxt \"9999:1\"\n"), std::string::npos) << get("x/ev.dat.po");
    r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_texts(direct, "after msgmerge");
}

// Entries edited as a translator would, one of them marked fuzzy and one
// with a placeholder moved to another line: imported, checked, rebuilt,
// and in the script as the single-file dumper reads it.
TEST_F(OfficinaExchangeCli, TranslationsReachTheScript) {
    open_game();
    ASSERT_EQ(run({"esporta", "work", "x", "-q"}).status, 0);
    std::string po = get("x/ev.dat.po");
    po = with_msgstr(po, "0200:1", "\"\"\n\"Grazie!\\n\"\n\"<wait/>\\n\"\n\"Parla con Marta al mulino.\"");
    po = with_msgstr(po, "0200:2", "\"Hai ricevuto una corda.\"");
    po = with_msgstr(po, "1101:1", "\"Un cartello:\\n\"\n\"Bevi e riposa.{9A}\"");
    po = replaced(po, "#: ev.dat.txt:51\n", "#: ev.dat.txt:51\n#, fuzzy\n");
    po = replaced(po, "#: ev.dat.txt:25\n", "# nota del revisore\n#: ev.dat.txt:25\n");
    put("x/ev.dat.po", po);
    // The archived copy through a spreadsheet beside the PO files.
    fs::create_directories(p("x/fogli"));
    put("x/fogli/testi.csv", "file,stanza,riquadro,originale,traduzione\r\n"
                             "arch.afs/ev2.dat.l62c.txt,0200,2,You received a coil of rope.,Una fune robusta.\r\n");
    vt::RunResult r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Officina controlla: 2 testi, 0 con errori, 0 errori, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Officina importa: 3 file letti, 3 riquadri cambiati in 2 testi, 1 voci fuzzy saltate, 0 file rifiutati\n"),
              std::string::npos)
        << r.out;
    std::string text = get(kTexts[0]);
    EXPECT_NE(text.find("<text>Grazie!\r\n<wait/>\r\nParla con Marta al mulino.\r\n</text>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Drink, rest, and go in peace."), std::string::npos) << "the fuzzy entry stays out";
    r = run({"controlla", "work"});
    EXPECT_EQ(r.status, 0) << r.out;
    r = run({"ricostruisci", "work", "dest", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::string script = dumped("dest/ev.dat");
    EXPECT_NE(script.find("<text>Grazie!\r\n<wait/>\r\nParla con Marta al mulino.\r\n</text>"), std::string::npos) << script;
    EXPECT_NE(script.find("<text>Hai ricevuto una corda.\r\n</text>"), std::string::npos) << script;
    // The archive's member, taken out and expanded by the single-file tools.
    r = vt::run_tool("Arcolet", {"-e", "dest/arch.afs", "arc"}, dir.dir());
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> members = vt::names_in(p("arc"));
    ASSERT_EQ(members.size(), 1u);
    r = vt::run_tool("Pressivo", {"-e", "arc/" + members[0], "ev2.plain"}, dir.dir());
    ASSERT_EQ(r.status, 0) << r.out;
    script = dumped("ev2.plain");
    EXPECT_NE(script.find("<text>Una fune robusta.\r\n</text>"), std::string::npos) << script;
}

// A file with any entry that cannot stand for its box is refused whole,
// with the file, the entry's line and what is wrong; the other files go in.
TEST_F(OfficinaExchangeCli, FaultyEntriesRefuseTheirFile) {
    open_game();
    ASSERT_EQ(run({"esporta", "work", "x", "-q"}).status, 0);
    const std::string po = get("x/ev.dat.po");
    const std::string other = with_msgstr(get("x/arch.afs/ev2.dat.l62c.po"), "0200:2", "\"Hai ricevuto una corda.\"");
    const std::string good = with_msgstr(po, "0200:2", "\"Hai ricevuto una corda.\"");
    const int box1 = line_of(po, "msgctxt \"0200:1\""), box_code = line_of(po, "msgctxt \"1001:1\"");
    const int box_last = line_of(po, "msgctxt \"1101:1\"");
    struct Case {
        const char* what;
        std::string po;
        std::string out;
    };
    const Case cases[] = {
        {"a placeholder deleted", with_msgstr(good, "0200:1", "\"Grazie!\""),
         "ev.dat.po:" + std::to_string(box1) + ": riquadro 0200:1: manca <wait/> dell'originale"},
        {"a placeholder doubled", with_msgstr(good, "0200:1", "\"Grazie!\\n<wait/>\\n<wait/>\""),
         "ev.dat.po:" + std::to_string(box1) + ": riquadro 0200:1: <wait/> ripetuto: l'originale ne ha 1, qui 2"},
        {"a placeholder moved into a line", with_msgstr(good, "0200:1", "\"Grazie! <wait/>\""),
         "ev.dat.po:" + std::to_string(box1) + ": riquadro 0200:1: <wait/> a metà riga: ogni elemento va all'inizio di una riga"},
        {"a code deleted", with_msgstr(good, "1001:1", "\"Marta: Ti manda il sindaco.\\n<new/>\\n<ref type=\\\"10\\\" num=\\\"0004\\\"/>Il bosco.\\n<wait/>\""),
         "ev.dat.po:" + std::to_string(box_code) + ": riquadro 1001:1: manca {12} dell'originale"},
        {"an element of no box", with_msgstr(good, "0200:1", "\"Grazie!\\n<wait/>\\n</text>\""),
         "ev.dat.po:" + std::to_string(box1) + ": riquadro 0200:1: </text> non è nell'originale: elementi e codici vanno lasciati come sono"},
        {"a msgctxt that names no box", replaced(with_msgstr(good, "1101:1", "\"Un cartello:\\n{9A}\""), "msgctxt \"1101:1\"", "msgctxt \"1101:7\""),
         "ev.dat.po:" + std::to_string(box_last) + ": msgctxt \"1101:7\" non nomina nessun riquadro di ev.dat.txt"},
        {"a duplicate entry", good + "\nmsgctxt \"0200:2\"\nmsgid \"You received a coil of rope.\"\nmsgstr \"Una corda.\"\n",
         "ev.dat.po:" + std::to_string(std::count(good.begin(), good.end(), '\n') + 2) +
             ": voce doppia: il riquadro 0200:2 è già alla riga " + std::to_string(line_of(good, "msgctxt \"0200:2\""))},
        {"a changed msgid", replaced(good, "msgid \"You received a coil of rope.\"", "msgid \"You got a rope.\""),
         "ev.dat.po:" + std::to_string(line_of(good, "msgctxt \"0200:2\"")) +
             ": il msgid non è il testo originale del riquadro 0200:2: il file è di una versione precedente? aggiornarlo con "
             "msgmerge e il modello .pot"},
        {"a string not closed", replaced(good, "msgstr \"Hai ricevuto una corda.\"", "msgstr \"Hai ricevuto"),
         "ev.dat.po:" + std::to_string(line_of(good, "msgstr \"Hai ricevuto")) + ": stringa non chiusa: manca la virgoletta finale"},
        {"an escape that gives a byte of no UTF-8", with_msgstr(good, "0200:1", "\"Grazie\\350!\\n<wait/>\""),
         "ev.dat.po:" + std::to_string(box1) +
             ": riquadro 0200:1: la traduzione ha un byte che non è UTF-8 (scritto come \\ooo o \\xhh): scrivere le lettere "
             "come sono"},
        {"a byte of no UTF-8 in the file", replaced(good, "Hai ricevuto una corda.", "Hai ricevuto una corda\xE8."),
         "ev.dat.po:" + std::to_string(line_of(good, "msgstr \"Hai ricevuto")) + ": un byte non è UTF-8: salvare il file in UTF-8"},
    };
    const std::vector<std::string> before = texts();
    for (const Case& c : cases) {
        put(kTexts[0], before[0]);
        put(kTexts[1], before[1]);
        put("x/ev.dat.po", c.po);
        put("x/arch.afs/ev2.dat.l62c.po", other);
        vt::RunResult r = run({"importa", "x", "work"});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out.compare(0, c.out.size() + 9, "errore: " + c.out + "\n"), 0) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("1 file rifiutati: di questi nulla è stato scritto\n"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(get(kTexts[0]), before[0]) << c.what;
        EXPECT_NE(get(kTexts[1]).find("Hai ricevuto una corda."), std::string::npos) << c.what << ": the other file goes in";
    }
    // A PO file of no dump text, and a box given by two files.
    put(kTexts[1], before[1]);
    fs::remove(p("x/ev.dat.po"));
    put("x/altro.po", good);
    put("x/arch.afs/ev2.dat.l62c.po", other);
    ASSERT_EQ(run({"esporta", "work", "y", "--formato", "csv", "-q"}).status, 0);
    std::string csv = replaced(get("y/testi.csv"), "\"You received a coil of rope.\",\"\"", "\"You received a coil of rope.\",\"Una fune.\"");
    put("x/testi.csv", csv);
    vt::RunResult r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("errore: altro.po: nessun testo altro.txt nella cartella di lavoro (il nome del file PO dice a quale testo va)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("errore: testi.csv:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": il riquadro 0200:2 di arch.afs/ev2.dat.l62c.txt è già tradotto in arch.afs/ev2.dat.l62c.po:"), std::string::npos) << r.out;
    EXPECT_NE(get(kTexts[1]).find("Hai ricevuto una corda."), std::string::npos);
}

// A box translated in the dump text by hand and given another translation
// by the team's file takes the file's, named on a warning line; one given
// the same translation, or none, stays as it is without a word.
TEST_F(OfficinaExchangeCli, ImportNamesEveryHandTranslationItReplaces) {
    open_game();
    ASSERT_EQ(run({"esporta", "work", "x", "-q"}).status, 0);
    std::string hand = replaced(get(kTexts[0]), "You received a coil of rope.", "Hai una corda.");
    hand = replaced(hand, "I understand. The road is long.", "Capisco. La strada è lunga.");
    hand = replaced(hand, "A sign by the well:", "Un cartello:");
    put(kTexts[0], hand);
    put(kTexts[1], replaced(get(kTexts[1]), "You received a coil of rope.", "Una corda."));
    std::string po = with_msgstr(get("x/ev.dat.po"), "0200:2", "\"Ricevi una fune.\"");
    po = with_msgstr(po, "0300:1", "\"\"\n\"Capisco. La strada è lunga.\\n\"\n\"<pause/>Come back if you change your mind.\"");
    po = with_msgstr(po, "0100:2", "\"\"\n\"Sì, volentieri.\\n\"\n\"Non oggi.\"");
    put("x/ev.dat.po", po);
    fs::remove(p("x/arch.afs/ev2.dat.l62c.po"));
    put("x/testi.csv", "file,stanza,riquadro,originale,traduzione\r\n"
                       "arch.afs/ev2.dat.l62c.txt,0200,2,You received a coil of rope.,Una fune robusta.\r\n");
    const std::string archived = get(kTexts[1]);
    vt::RunResult r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string want =
        "avviso: testi.csv:2: riquadro 0200:2: la traduzione che aveva in arch.afs/ev2.dat.l62c.txt:" +
        std::to_string(line_of(archived, "<text>Una corda.")) +
        " è sostituita da quella importata\n"
        "avviso: ev.dat.po:" + std::to_string(line_of(po, "msgctxt \"0200:2\"")) +
        ": riquadro 0200:2: la traduzione che aveva in ev.dat.txt:" + std::to_string(line_of(hand, "<text>Hai una corda.")) +
        " è sostituita da quella importata\n";
    EXPECT_EQ(r.out.compare(0, want.size(), want), 0) << r.out;
    EXPECT_EQ(r.out.find("\navviso: ", want.size() - 1), std::string::npos) << "only the two replaced are named\n" << r.out;
    EXPECT_NE(r.out.find("Officina importa: 2 file letti, 3 riquadri cambiati in 2 testi, 0 voci fuzzy saltate, 0 file rifiutati\n"),
              std::string::npos)
        << r.out;
    const std::string text = get(kTexts[0]);
    for (const char* line : {"<text>Ricevi una fune.\r\n", "<text>Capisco. La strada è lunga.\r\n", "<text>Un cartello:\r\n",
                             "<text>Sì, volentieri.\r\nNon oggi.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_NE(get(kTexts[1]).find("<text>Una fune robusta.\r\n"), std::string::npos);
}

// A dump text saved in another encoding, or with a box's tags broken, pairs
// no box with the original: esporta leaves its translations out and
// importa writes nothing into it.
TEST_F(OfficinaExchangeCli, BrokenDumpTextsPairNoBox) {
    open_game();
    ASSERT_EQ(run({"esporta", "work", "x", "-q"}).status, 0);
    const std::string po = with_msgstr(get("x/ev.dat.po"), "0200:2", "\"Hai ricevuto una corda.\"");
    const std::string before = get(kTexts[0]);
    struct Case {
        const char* what;
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"Windows-1252", replaced(before, "Thank you!", "Grazie\xE8"), "non è in UTF-8 (riga 21)"},
        {"a <text> deleted", replaced(before, "<text>Thank you!", "Thank you!"),
         "i suoi riquadri <text> non sono più quelli dell'originale"},
    };
    for (const Case& c : cases) {
        start_over();
        open_game();
        put(kTexts[0], c.text);
        vt::RunResult r = run({"esporta", "work", "y"});
        EXPECT_EQ(r.status, 0) << c.what;
        const std::string warning =
            "avviso: ev.dat.txt: " + c.why + " (Officina controlla dice dove): le sue traduzioni non sono esportate\n";
        EXPECT_EQ(r.out.compare(0, warning.size(), warning), 0) << c.what << "\n" << r.out;
        put("y/ev.dat.po", po);
        r = run({"importa", "y", "work"});
        EXPECT_EQ(r.status, 2) << c.what;
        const std::string want = "errore: ev.dat.po:" + std::to_string(line_of(po, "msgctxt \"0200:2\"")) + ": ev.dat.txt " +
                                 c.why + ": correggere prima il testo (Officina controlla dice dove)\n";
        EXPECT_EQ(r.out.compare(0, want.size(), want), 0) << c.what << "\n" << r.out;
        EXPECT_EQ(get(kTexts[0]), c.text) << c.what;
    }
}

// A spreadsheet saved back with CR LF inside its cells, semicolons between
// them and a label taken for a number goes in; a row whose original was
// changed, or a file saved in the system's code page, refuses the file.
TEST_F(OfficinaExchangeCli, SpreadsheetRowsGoInAndAChangedOriginalIsRefused) {
    open_game();
    ASSERT_EQ(run({"esporta", "work", "x", "--formato", "csv", "-q"}).status, 0);
    const std::string head = "\xEF\xBB\xBF" "file;stanza;riquadro;originale;traduzione\r\n";
    const std::vector<std::string> before = texts();
    put("x/testi.csv", head + "ev.dat.txt;100;2;\"Yes, gladly.\r\nNot today.\";\"Sì, volentieri.\r\nNon oggi.\"\r\n");
    vt::RunResult r = run({"importa", "x", "work"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(get(kTexts[0]).find("<text>Sì, volentieri.\r\nNon oggi.\r\n</text>"), std::string::npos);
    put(kTexts[0], before[0]);
    put("x/testi.csv", head + "ev.dat.txt;0100;2;\"Yes, gladly.\r\nNot today.\";\"Sì.\r\nNo.\"\r\n" +
                           "ev.dat.txt;0200;2;You got a rope.;Una corda.\r\n");
    r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 2);
    const std::string want =
        "errore: testi.csv:3: originale cambiato nel riquadro 0200:2 di ev.dat.txt: la colonna \"originale\" va lasciata "
        "com'è\n1 file rifiutati: di questi nulla è stato scritto\n";
    EXPECT_EQ(r.out.compare(0, want.size(), want), 0) << r.out;
    expect_texts(before, "a refused spreadsheet");
    // An empty line is an empty row of the sheet: the rows after it are
    // named as the spreadsheet shows them.
    put("x/testi.csv", head + "\r\nev.dat.txt;0200;2;You got a rope.;Una corda.\r\n");
    r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.compare(0, 28, "errore: testi.csv:3: origina"), 0) << r.out;
    expect_texts(before, "a refused spreadsheet with an empty row");
    put("x/testi.csv", head + "ev.dat.txt;0200;2;You received a coil of rope.;Una corda di canapa\xE8\r\n");
    r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 2);
    const std::string code_page =
        "errore: testi.csv: alla riga 2 del file un byte non è UTF-8: salvare il file in UTF-8 (\"CSV UTF-8\" nei fogli di "
        "calcolo)\n";
    EXPECT_EQ(r.out.compare(0, code_page.size(), code_page), 0) << r.out;
    expect_texts(before, "a spreadsheet in the system's code page");
}

// A line of dialogue beginning "-" goes into the spreadsheet guarded with
// an apostrophe, so the spreadsheet keeps it as text; export and import
// give it back byte for byte, and a translation beginning "-" goes in
// whether the spreadsheet saved the guard back or hid it.
TEST_F(OfficinaExchangeCli, SpreadsheetCellsBeginningLikeFormulasComeBackAsTheyWere) {
    ot::Bytes script = ot::sample_script();
    std::string s(script.begin(), script.end());
    s = replaced(s, "You received a coil of rope.", "-You received a coil of rope");  // the same length
    ot::write_file(p("orig/ev.dat"), ot::Bytes(s.begin(), s.end()));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    ASSERT_NE(get(kTexts[0]).find("<text>-You received a coil of rope\r\n</text>"), std::string::npos) << get(kTexts[0]);
    put(kTexts[0], replaced(get(kTexts[0]), "<text>Thank you!", "<text>'già"));
    const std::string before = get(kTexts[0]);
    ASSERT_EQ(run({"esporta", "work", "x", "--formato", "csv", "-q"}).status, 0);
    std::string csv = get("x/testi.csv");
    EXPECT_NE(csv.find("\"ev.dat.txt\",\"0200\",\"2\",\"\",\"'-You received a coil of rope\",\"\","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"''già Speak to Marta"), std::string::npos) << csv;
    vt::RunResult r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(get(kTexts[0]) == before) << "an unchanged spreadsheet changed the dump text";

    const std::string head = "\xEF\xBB\xBF" "file,stanza,riquadro,originale,traduzione\r\n";
    for (const char* row : {"ev.dat.txt,0200,2,'-You received a coil of rope,'-Una corda.\r\n",
                            "ev.dat.txt,0200,2,-You received a coil of rope,-Una corda.\r\n"}) {
        put(kTexts[0], before);
        put("x/testi.csv", head + row);
        r = run({"importa", "x", "work"});
        EXPECT_EQ(r.status, 0) << row << r.out;
        EXPECT_NE(get(kTexts[0]).find("<text>-Una corda.\r\n</text>"), std::string::npos) << row << get(kTexts[0]);
    }
}

// The same line translated two ways is named in both places; a glossary
// term whose agreed translation is missing is named too, and the PO files
// carry the glossary's terms.
TEST_F(OfficinaExchangeCli, ConsistentLinesAndTheGlossary) {
    open_game();
    put("work/glossario.csv", "termine,traduzione,nota\r\nMarta,Marta,nome\r\nHarrowmere,Borgofosso,il villaggio\r\n");
    ASSERT_EQ(run({"esporta", "work", "x", "-q"}).status, 0);
    std::string po = get("x/ev.dat.po");
    EXPECT_NE(po.find("#. glossario: Harrowmere = Borgofosso (il villaggio)\n#: ev.dat.txt:5\n"), std::string::npos) << po;
    put("x/ev.dat.po", with_msgstr(po, "0200:2", "\"Hai ricevuto una corda.\""));
    put("x/arch.afs/ev2.dat.l62c.po", with_msgstr(with_msgstr(get("x/arch.afs/ev2.dat.l62c.po"), "0200:2", "\"Ricevi una fune.\""), "0100:1",
                                             "\"Benvenuto, viaggiatore.\\n<wait/>\\n<new/>\\n<pause/>\\n<ref type=\\\"20\\\" num=\\\"0003\\\"/>Ci aiuti?\""));
    vt::RunResult r = run({"importa", "x", "work"});
    EXPECT_EQ(r.status, 0) << r.out;
    r = run({"controlla", "work"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ev.dat.txt:25:1: avviso: [0200] stesso testo originale di arch.afs/ev2.dat.l62c.txt:24 [0200], ma tradotto in "
                         "modo diverso\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("arch.afs/ev2.dat.l62c.txt:5:1: avviso: [0100] glossario: \"Harrowmere\" si traduce \"Borgofosso\", che qui manca\n"),
              std::string::npos)
        << r.out;
    r = run({"stato", "work", "--formato", "json"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["traduzioni_diverse"], 1) << r.out;
    r = run({"stato", "work"});
    EXPECT_NE(r.out.find("Riquadri di un testo uguale tradotti in modo diverso: 1\n"), std::string::npos) << r.out;
}

}  // namespace
