#include "check_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "char_hint.h"
#include "cp1252.h"
#include "dump_fixture.h"

namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::vector<std::string> check(const std::string& edited, int max_width = 0, DumpStats* stats = nullptr) {
  CheckOptions opt;
  opt.max_width = max_width;
  std::vector<Diagnostic> diags;
  DumpStats local;
  check_dump(edited, fx::kOriginal, opt, &diags, stats ? stats : &local);
  std::vector<std::string> lines;
  for (const Diagnostic& d : diags) lines.push_back(format_diagnostic("testi/t.txt", d));
  return lines;
}

std::string utf16le(const std::string& ascii, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

struct Case {
  const char* name;
  std::string edited;
  std::vector<std::string> want;  // each line after "testi/t.txt:"
  int max_width = 0;
};

const std::string T = fx::kTranslated;

std::vector<Case> cases() {
  return {
      // Characters the table lacks, with what to type instead.
      {"curly apostrophe", replaced(T, "È un piacere!", "È l’ora!"),
       {"5:4: errore: [0102] carattere U+2019 non presente nella tabella: scrivere ' al suo posto"}},
      {"curly quotes", replaced(T, "Ciao, viaggiatore.", "Ciao, “viaggiatore”."),
       {"4:13: errore: [0102] carattere U+201C non presente nella tabella: scrivere \" al suo posto",
        "4:25: errore: [0102] carattere U+201D non presente nella tabella: scrivere \" al suo posto"}},
      {"ellipsis", replaced(T, "Vai.", "Vai…"),
       {"18:10: errore: [0103] carattere U+2026 non presente nella tabella: scrivere ... al suo posto"}},
      {"guillemets", replaced(T, "/>Sì", "/>«Sì»"),
       {"14:26: errore: [0103] carattere U+00AB non presente nella tabella: scrivere \" al suo posto",
        "14:29: errore: [0103] carattere U+00BB non presente nella tabella: scrivere \" al suo posto"}},
      {"dashes", replaced(T, "Addio.", "Addio – a presto — ciao."),
       {"22:13: errore: [0204] carattere U+2013 non presente nella tabella: scrivere - al suo posto",
        "22:24: errore: [0204] carattere U+2014 non presente nella tabella: scrivere - al suo posto"}},
      {"accent the table lacks", replaced(T, "Addio.", "Fête."),
       {"22:8: errore: [0204] carattere U+00EA non presente nella tabella: scrivere è al suo posto"}},
      {"accent as a combining mark", replaced(T, "Addio.", "Addio e\xCC\x80"),
       {"22:14: errore: [0204] carattere U+0300 non presente nella tabella: scrivere la lettera accentata è "
            "al posto di lettera e accento"}},
      {"character without suggestion", replaced(T, "Addio.", "Addio α"),
       {"22:13: errore: [0204] carattere U+03B1 non presente nella tabella"}},
      {"tab", replaced(T, "Addio.", "Addio\t."),
       {"22:12: errore: [0204] carattere U+0009 non presente nella tabella: scrivere spazi al suo posto"}},
      {"lone carriage return", replaced(T, "Addio.", "Addio\r."),
       {"22:12: errore: [0204] ritorno a capo (CR) senza a capo: salvare il file con fine riga LF o CR LF"}},
      {"byte that is no UTF-8 in a UTF-8 file", replaced(T, "Addio.", "Addio\xE8."),
       {"22:12: errore: [0204] byte 0xE8 non valido in UTF-8: il file mescola due codifiche; salvarlo con la "
            "codifica UTF-8"}},
      {"lone brackets and a lower-case code", replaced(T, "Addio.", "{Ciao} <{0a}"),
       {"22:7: errore: [0204] parentesi { da sola: per mostrare { scrivere {{ (un codice si scrive {NN}, con "
            "due cifre maiuscole)",
        "22:12: errore: [0204] parentesi } da sola: per mostrare } scrivere }}",
        "22:14: errore: [0204] carattere < da solo: per mostrare < scrivere <;",
        "22:15: errore: [0204] codice {0a} in minuscolo: scrivere {0A}"}},
      // Elements written wrongly or unknown.
      {"wait without slash", replaced(T, "<wait/>", "<wait>"),
       {"6:1: errore: [0102] elemento <wait> scritto male: forse <wait/>?"}},
      {"wait inside a line", replaced(T, "piacere!\n<wait/>", "piacere!<wait/>"),
       {"5:14: errore: [0102] l'elemento <wait/> deve stare all'inizio di una riga"}},
      {"value of the wrong width", replaced(T, "num=\"0000\"/>\n<op04", "num=\"000\"/>\n<op04"),
       {"8:1: errore: [0102] il valore num=\"000\" ha 3 cifre: ne servono 4 (<ptr type=\"10\" num=\"0000\"/>)"}},
      {"missing quote", replaced(T, "value=\"01\"/>", "value=\"01/>"),
       {"9:1: errore: [0102] manca un \" nell'attributo value di <op04>: scrivere value=\"01\""}},
      {"value that is not hexadecimal", replaced(T, "value=\"0B0C\"", "value=\"0B0G\""),
       {"3:1: errore: [0102] il valore value=\"0B0G\" ha caratteri che non sono cifre esadecimali (0-9, A-F)"}},
      {"misspelt closing tag", replaced(T, "</text>\n<ptr", "</txet>\n<ptr"),
       {"7:1: errore: [0102] elemento </txet> sconosciuto: forse </text>?"}},
      {"unknown element", replaced(T, "Ciao, viaggiatore.", "Ciao, <b>viaggiatore</b>."),
       {"4:13: errore: [0102] elemento <b> sconosciuto: il formato non lo prevede (per mostrare < scrivere <;)",
        "4:27: errore: [0102] elemento </b> sconosciuto: il formato non lo prevede (per mostrare < scrivere <;)"}},
      {"wrong format version", replaced(T, "0.1b9", "0.1b4"),
       {"1:1: errore: valore version=\"0.1b4\" non accettato: serve version=\"0.1b9\""}},
      // Text where the format puts none, and text boxes left open.
      {"deleted <text>", replaced(T, "<text>Vai.", "Vai."),
       {"18:1: errore: [0103] testo fuori da <text>…</text>: il gioco non lo mostra (manca un <text>?)",
        "19:1: errore: [0103] </text> senza <text> prima: manca un <text>?"}},
      {"<text> left open", replaced(T, "Addio.\n</text>{00}\n", "Addio.\n"),
       {"22:1: errore: [0204] <text> non chiuso: manca </text> prima di </stanza>",
        "23:1: errore: [0204] fuori da <text>…</text> manca {00} dell'originale"}},
      {"text after a text box", replaced(T, "</text>{00}", "</text>{00}Ehi"),
       {"23:12: errore: [0204] testo fuori da <text>…</text>: il gioco non lo mostra (manca un <text>?)"}},
      {"blank line outside a text box", replaced(T, "</text>\n<pause/>", "</text>\n\n<pause/>"),
       {"17:1: errore: [0103] a capo in più fuori da <text>…</text>: verrebbe inserito come codice {1F}"}},
      {"element changed outside a text box", replaced(T, "<op04 value=\"01\"/>", "<op04 value=\"02\"/>"),
       {"9:1: errore: [0102] fuori da <text>…</text> l'originale ha <op04 value=\"01\"/>, qui "
            "<op04 value=\"02\"/>: fuori dal testo va lasciato tutto com'era"}},
      // ptr and ref marks.
      {"ptr deleted", replaced(T, "<ptr type=\"10\" num=\"0000\"/>\n", ""),
       {"2:1: errore: [0102] segno <ptr type=\"10\" num=\"0000\"/> cancellato: rimetterlo dove sta "
            "nell'originale (riga 8)"}},
      {"ptr duplicated", replaced(T, "<ptr type=\"10\" num=\"0000\"/>\n", "<ptr type=\"10\" num=\"0000\"/>\n"
                                                                          "<ptr type=\"10\" num=\"0000\"/>\n"),
       {"9:1: errore: [0102] segno <ptr type=\"10\" num=\"0000\"/> ripetuto: nell'originale c'è una volta sola"}},
      {"ref renumbered", replaced(T, "<ref type=\"10\" num=\"0000\"/>", "<ref type=\"10\" num=\"0001\"/>"),
       {"11:1: errore: [0103] segno <ref type=\"10\" num=\"0000\"/> cancellato: rimetterlo dove sta "
            "nell'originale (riga 12)",
        "12:1: errore: [0103] segno <ref type=\"10\" num=\"0001\"/> non presente nell'originale: i numeri dei "
            "segni non vanno cambiati"}},
      {"ref type changed", replaced(T, "<ref type=\"10\"", "<ref type=\"20\""),
       {"12:1: errore: [0103] segno <ref type=\"20\" num=\"0000\"/> con il tipo cambiato: nell'originale è "
            "<ref type=\"10\" num=\"0000\"/>"}},
      {"ref moved to another stanza", replaced(replaced(T, "<ref type=\"10\" num=\"0000\"/>\n", ""),
                                              "<text>Addio.", "<ref type=\"10\" num=\"0000\"/>\n<text>Addio."),
       {"21:1: errore: [0204] segno <ref type=\"10\" num=\"0000\"/> spostato: nell'originale sta nella stanza "
            "0103"}},
      // The stanza structure.
      {"label changed", replaced(T, "label=\"0204\"", "label=\"0205\""),
       {"21:16: errore: [0205] etichetta 0205 diversa dall'originale: qui va la stanza 0204"}},
      {"label of the wrong width", replaced(T, "label=\"0204\"", "label=\"204\""),
       {"21:1: errore: [0204] il valore label=\"204\" ha 3 cifre: ne servono 4 (<stanza label=\"0204\">)"}},
      {"numStanze changed", replaced(T, "numStanze=\"0003\"", "numStanze=\"0004\""),
       {"1:41: errore: numStanze=\"0004\" diverso dall'originale numStanze=\"0003\""}},
      {"stanza deleted", replaced(T, "<stanza label=\"0204\">\n<text>Addio.\n</text>{00}\n</stanza>\n", ""),
       {"1:41: errore: numStanze=\"0003\" ma il file ha 2 stanze",
        "21:15: errore: manca la stanza 0204 dell'originale"}},
      {"stanza end deleted", replaced(T, "{00}{00}\n</stanza>\n", "{00}{00}\n"),
       {"10:1: errore: [0102] manca </stanza> prima di questa riga"}},
      {"blank line between stanzas", replaced(T, "</stanza>\n<stanza label=\"0103\">", "</stanza>\n\n<stanza label=\"0103\">"),
       {"11:1: errore: testo fuori dalle stanze: tra </stanza> e la stanza seguente non ci può essere nulla, "
            "nemmeno una riga vuota"}},
      {"text after the dump", T + "\nfine",
       {"26:1: errore: testo dopo </vestriaDump>: non viene letto"}},
      {"ref beyond the first 64 KB", replaced(T, "Ciao, viaggiatore.", std::string(70000, 'a')),
       {"12:1: errore: [0103] il segno <ref type=\"10\" num=\"0000\"/> finirebbe oltre i primi 64 KB del testo: il "
            "testo prima è troppo lungo"}},
      // Encodings that are not UTF-8: one message for the file.
      {"Windows-1252 file", [] { std::string s; size_t bad; utf8_to_cp1252(T, &s, &bad); return s; }(),
       {"1:1: errore: il file è in Windows-1252, non in UTF-8: riaprirlo come Windows-1252 e salvarlo con la "
            "codifica UTF-8"}},
      {"UTF-16 with byte-order mark", utf16le("<vestriaDump", true),
       {"1:1: errore: il file è in UTF-16 little endian, non in UTF-8: salvarlo di nuovo con la codifica UTF-8"}},
      {"UTF-16 without byte-order mark", utf16le("<vestriaDump version", false),
       {"1:1: errore: il file è in UTF-16 little endian, non in UTF-8: salvarlo di nuovo con la codifica UTF-8"}},
      {"UTF-16 big endian", "\xFE\xFF" + utf16le("<vestriaDump", false).substr(1),
       {"1:1: errore: il file è in UTF-16 big endian, non in UTF-8: salvarlo di nuovo con la codifica UTF-8"}},
      {"line ends of CR alone", [] { std::string s = T; for (char& c : s) c = c == '\n' ? '\r' : c; return s; }(),
       {"1:1: errore: il file ha fine riga CR, senza a capo (LF): salvarlo di nuovo con fine riga LF o CR LF"}},
      {"file too large", std::string(32u << 20, 'a') + "a",
       {"1:1: errore: file di oltre 32 MB: troppo grande per un dump di testo"}},
      // Warnings: the file can be rebuilt.
      {"lines wider than the screen", T,
       {"4:17: avviso: [0102] riga di testo di 18 caratteri: supera la larghezza di 10",
        "5:11: avviso: [0102] riga di testo di 13 caratteri: supera la larghezza di 10"}, 10},
      {"a line more after a selection", replaced(T, "No\n", "No\nForse\n"),
       {"14:1: avviso: [0103] dopo <selection value=\"0002\"/> l'originale ha 2 righe di testo, qui 3: il gioco "
            "ne aspetta 2"}},
      {"line left untranslated", replaced(T, "È un piacere!", "A pleasure!"),
       {"5:1: avviso: [0102] riga uguale all'originale in una stanza già tradotta: manca la traduzione?"}},
  };
}

TEST(CheckDump, EachProblemNamedAtItsLineAndColumn) {
  for (const Case& c : cases()) {
    std::vector<std::string> want;
    for (const std::string& line : c.want) want.push_back("testi/t.txt:" + line);
    EXPECT_EQ(check(c.edited, c.max_width), want) << c.name;
  }
}

TEST(CheckDump, CleanFilesPassInEveryLineEndingAndWithByteOrderMark) {
  std::string crlf;
  for (char c : T) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& edited : {T, crlf, "\xEF\xBB\xBF" + T, "\xEF\xBB\xBF" + crlf, T + "\n",
                                    std::string(fx::kOriginal)}) {
    EXPECT_EQ(check(edited), std::vector<std::string>()) << edited;
  }
}

// A stanza whose box the game itself leaves open is checked like any other;
// only what the translator changed is reported.
TEST(CheckDump, BoxTheGameLeavesOpen) {
  const std::string original = replaced(fx::kOriginal, "Farewell.\n</text>{00}", "Farewell.{00}");
  const std::string clean = replaced(T, "Addio.\n</text>{00}", "Addio.{00}");
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(clean, original, CheckOptions(), &diags, &stats);
  EXPECT_TRUE(diags.empty()) << format_diagnostic("t.txt", diags[0]);
  check_dump(replaced(clean, "<text>Addio.", "Addio."), original, CheckOptions(), &diags, &stats);
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(format_diagnostic("t.txt", diags[0]),
            "t.txt:22:1: errore: [0204] testo fuori da <text>…</text>: il gioco non lo mostra (manca un <text>?)");
}

// Codes inside a text box are the game's: each one deleted, added or moved
// is named with the untranslated line; the breaks a translator may add to
// split a box are no codes.
TEST(CheckDump, CodesInsideATextBox) {
  const std::string original = replaced(fx::kOriginal, "Farewell.", "{12}Fare{9A}well{13}.");
  const std::string clean = replaced(T, "Addio.", "{12}Ad{9A}dio{13}.");
  struct CodeCase {
    const char* name;
    std::string edited;
    std::vector<std::string> want;
  } cases[] = {
      {"untouched", clean, {}},
      {"words around the codes reordered", replaced(clean, "{12}Ad{9A}dio{13}.", "Oh, {12}a{9A}ddio{13} amico."), {}},
      {"box split with <new/>, <wait/> and <pause/>",
       replaced(clean, "{12}Ad{9A}dio{13}.", "{12}Ad\n<new/>\n{9A}dio\n<wait/>\n<pause/>{13}."), {}},
      {"code deleted", replaced(clean, "{13}", ""),
       {"22:1: errore: [0204] manca il codice {13} della riga originale \"{12}Fare{9A}well{13}.\": i codici del "
        "gioco vanno lasciati nel testo"}},
      {"code added", replaced(clean, "dio{13}", "dio{9A}{13}"),
       {"22:20: errore: [0204] codice {9A} in più: non è nel testo originale \"{12}Fare{9A}well{13}.\""}},
      {"codes swapped", replaced(clean, "{12}Ad{9A}dio{13}", "{13}Ad{9A}dio{12}"),
       {"22:7: errore: [0204] codice {13} spostato: nella riga originale \"{12}Fare{9A}well{13}.\" i codici "
        "vengono in un altro ordine"}},
      {"code moved to another box", replaced(replaced(clean, "{9A}", ""), "Vai.", "Vai{9A}."),
       {"18:10: errore: [0103] codice {9A} in più: non è nel testo originale \"Go.\"",
        "22:1: errore: [0204] manca il codice {9A} della riga originale \"{12}Fare{9A}well{13}.\": i codici del "
        "gioco vanno lasciati nel testo"}},
  };
  for (const CodeCase& c : cases) {
    std::vector<Diagnostic> diags;
    DumpStats stats;
    check_dump(c.edited, original, CheckOptions(), &diags, &stats);
    std::vector<std::string> got;
    for (const Diagnostic& d : diags) got.push_back(format_diagnostic("t.txt", d).substr(6));
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(CheckDump, Figures) {
  struct Figures {
    std::string edited;
    int max_width;
    DumpStats want;
  };
  const Figures figures[] = {
      // "Scegli:" and "Sì" are one line on screen: the selection breaks none.
      {T, 0, {3, 6, 6, 0, 0, 0}},
      {fx::kOriginal, 0, {3, 6, 0, 6, 0, 0}},
      {replaced(T, "È un piacere!", "A pleasure!"), 0, {3, 6, 5, 1, 0, 1}},
      {replaced(replaced(T, "<wait/>", "<wait>"), "Vai.", "Vai…"), 10, {3, 6, 6, 0, 2, 2}},
      {utf16le("<vestriaDump", true), 0, {0, 0, 0, 0, 1, 0}},
  };
  for (const Figures& f : figures) {
    DumpStats s;
    check(f.edited, f.max_width, &s);
    EXPECT_EQ(s.stanzas, f.want.stanzas) << f.edited;
    EXPECT_EQ(s.text_lines, f.want.text_lines) << f.edited;
    EXPECT_EQ(s.changed, f.want.changed) << f.edited;
    EXPECT_EQ(s.unchanged, f.want.unchanged) << f.edited;
    EXPECT_EQ(s.errors, f.want.errors) << f.edited;
    EXPECT_EQ(s.warnings, f.want.warnings) << f.edited;
  }
}

TEST(CheckDump, UnreadableOriginalSkipsTheComparison) {
  std::vector<Diagnostic> diags;
  DumpStats stats;
  check_dump(T, "non è un dump", CheckOptions(), &diags, &stats);
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(format_diagnostic("t.txt", diags[0]),
            "t.txt:1:1: errore: il dump originale non si legge: il confronto con l'originale è saltato");
  EXPECT_EQ(stats.text_lines, 6);
  EXPECT_EQ(stats.changed, 6);
}

TEST(CharHint, NearestTextTheTableHolds) {
  struct Hint {
    uint32_t cp, prev;
    const char* want;
  };
  const Hint hints[] = {
      {0x2019, 0, "'"},   {0x2018, 0, "'"},   {0x201C, 0, "\""},  {0x201D, 0, "\""}, {0x00AB, 0, "\""},
      {0x00BB, 0, "\""},  {0x2026, 0, "..."}, {0x2013, 0, "-"},   {0x2014, 0, "-"},  {0x00A0, 0, " "},
      {0x00E1, 0, "à"},   {0x00F3, 0, "ò"},   {0x00FC, 0, "ù"},   {0x00CA, 0, "È"},  {0x00CD, 0, "Ì"},
      {0x00E7, 0, "c"},   {0x00F1, 0, "n"},   {0x0153, 0, "oe"},  {0x20AC, 0, "EUR"}, {0x0301, 'e', "é"},
      {0x0301, 'o', "ò"}, {0x0300, 'U', "Ù"}, {0x0300, 'x', ""},  {0x03B1, 0, ""},
  };
  for (const Hint& h : hints) EXPECT_EQ(char_hint(h.cp, h.prev), h.want) << std::hex << h.cp;
}

}  // namespace
