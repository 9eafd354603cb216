// Officina: the whole game in one work folder, rebuilt as the game expects.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform.h"
#include "run.h"

namespace {

const char kBanner[] = "Officina di Vestria 2 1.0";

void print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf(
        "Officina apri ORIGINE LAVORO               (apre i file del gioco in una cartella di lavoro)\n"
        "Officina ricostruisci LAVORO DESTINAZIONE  (ricostruisce i file del gioco tradotti)\n"
        "Officina controlla LAVORO                  (controlla i testi modificati)\n"
        "Officina stato LAVORO [--formato json]     (mostra a che punto è la traduzione)\n"
        "Officina esporta LAVORO CARTELLA [--formato po|csv] [--lingua xx]\n"
        "                                           (i testi in file PO o CSV per gli strumenti di traduzione)\n"
        "Officina importa CARTELLA LAVORO           (le traduzioni dei file PO o CSV nei testi)\n"
        "Officina patch ORIGINE TRADOTTO PATCH      (scrive la patch per i giocatori; PATCH.zip: in un file zip)\n"
        "Officina applica PATCH GIOCO DESTINAZIONE  (scrive il gioco tradotto da una copia del gioco)\n"
        "Officina aiuto                             (mostra questo aiuto)\n"
        "\n"
        "Opzioni:\n"
        "  -j N   usa N thread (predefinito: tutti i core)\n"
        "  -q     silenzioso: solo errori e riepilogo dei problemi\n"
        "  -v     fuori da un terminale, una riga per ogni file\n"
        "  --larghezza N   righe di testo lunghe al massimo N caratteri (0: nessun limite); con apri\n"
        "                  la larghezza del progetto, poi predefinita (larghezza_massima di officina.json)\n"
        "\n"
        "Uscita: 0 tutto riuscito, 1 uso sbagliato, 2 qualcosa non è riuscito.\n");
}

// A folder or file dropped onto the program: a work folder is rebuilt into
// "<name> tradotto" beside it, any other folder or file opened into
// "<name> lavoro" (a file as a game of one file).
int run_dropped(std::string folder, const RunOptions& o) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::u8path(folder + "/officina.json"), ec)) return run_ricostruisci(folder, folder + " tradotto", o);
    // The game dropped again: its work folder is there already.
    std::string work = folder + " lavoro";
    if (fs::is_directory(fs::u8path(work), ec) && !fs::is_empty(fs::u8path(work), ec)) {
        con_printf("La cartella di lavoro %s c'è già e non è vuota: per ricostruire il gioco trascinare su Officina "
                   "quella cartella - Operazione non riuscita\n",
                   work.c_str());
        return 2;
    }
    return run_apri(folder, work, o);
}

// What may be dropped onto the program, for a double click or a drop it
// cannot use.
void print_drops() {
    con_printf(
        "Trascina su Officina:\n"
        "  - la cartella del gioco (o un suo file): la apre in \"<cartella> lavoro\";\n"
        "  - una cartella di lavoro: la ricostruisce in \"<cartella> tradotto\";\n"
        "  - la cartella del gioco insieme alla patch (la sua cartella o il file .zip):\n"
        "    scrive il gioco tradotto in \"<gioco> tradotto\".\n\n");
}

bool is_patch(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::u8path(path);
    if (std::filesystem::is_directory(p, ec)) return std::filesystem::exists(p / "officina-patch.json", ec);
    std::string ext = p.extension().u8string();
    return std::filesystem::is_regular_file(p, ec) && ext.size() == 4 && plat_strcmpi(ext.c_str(), ".zip") == 0;
}

// The game folder and a patch dropped together: the patch is applied into
// "<game> tradotto".  @return -1 when the two are not that.
int run_dropped_pair(std::string a, std::string b, const RunOptions& o) {
    if (is_patch(b)) std::swap(a, b);
    std::error_code ec;
    if (!is_patch(a) || is_patch(b) || !std::filesystem::is_directory(std::filesystem::u8path(b), ec)) return -1;
    while (b.size() > 1 && (b.back() == '/' || b.back() == '\\')) b.pop_back();
    return run_applica(a, b, b + " tradotto", o);
}

// A console opened for this program alone closes with it: keep the last
// lines readable until the user is done with them.
int finish(int status) {
    if (plat_console_is_own()) {
        con_printf("Premi Invio per chiudere.\n");
        fflush(stdout);
        getchar();
    }
    return status;
}

// A language as PO headers name it: "it", "pt_BR", "de_CH".
bool language_code(const std::string& s) {
    size_t letters = 0;
    while (letters < s.size() && isalpha((unsigned char)s[letters]) && islower((unsigned char)s[letters])) letters++;
    if (letters < 2 || letters > 3) return false;
    if (letters == s.size()) return true;
    return s.size() == letters + 3 && s[letters] == '_' && isupper((unsigned char)s[letters + 1]) &&
           isupper((unsigned char)s[letters + 2]);
}

int default_threads() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (int)n;
}

}  // namespace

int main(int argc, char** argv) {
    con_use_utf8();
    plat_expand_args(&argc, &argv);
    plat_grow_heap_in_large_steps();
    if (argc < 2) {
        if (plat_console_is_own()) print_drops();
        print_usage();
        return finish(1);
    }
    std::error_code ec;
    auto exists = [&ec](const char* a) { return a[0] != '-' && std::filesystem::exists(std::filesystem::u8path(plat_name_to_utf8(a)), ec); };
    std::filesystem::path one = std::filesystem::u8path(plat_name_to_utf8(argv[1]));
    bool dropped = argc == 2 && argv[1][0] != '-' &&
                   (std::filesystem::is_directory(one, ec) || std::filesystem::is_regular_file(one, ec));
    bool pair = argc == 3 && exists(argv[1]) && exists(argv[2]);
    // A patch dropped without its game: what to drop.
    if (dropped && is_patch(plat_name_to_utf8(argv[1])) && plat_console_is_own()) {
        con_printf("%s è una patch: trascinala insieme alla cartella del gioco.\n", argv[1]);
        print_drops();
        return finish(1);
    }
    CLI::App app{kBanner};
    app.set_help_flag();
    app.allow_windows_style_options(false);
    int threads = 0;
    bool quiet = false, verbose = false, help = false;
    std::string format;
    std::vector<std::string> words;
    app.add_option("-j", threads)->check(CLI::Range(1, 1024));
    app.add_flag("-q", quiet);
    app.add_flag("-v", verbose);
    app.add_flag("-h,--help", help);
    app.add_option("--formato", format)->check(CLI::IsMember({"json", "testo", "po", "csv"}));
    std::string language;
    app.add_option("--lingua", language);
    int width = -1;
    app.add_option("--larghezza", width)->check(CLI::Range(0, 10000));
    app.add_option("parole", words);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        con_printf("Argomenti non validi: %s\n\n", e.what());
        print_usage();
        return 1;
    }
    // Every name is kept in UTF-8, as the manifest and the console have them.
    for (std::string& w : words) w = plat_name_to_utf8(w);
    if (help || words.empty() || words[0] == "aiuto") {
        print_usage();
        return help || (!words.empty() && words[0] == "aiuto" && words.size() == 1) ? 0 : 1;
    }
    RunOptions o;
    o.threads = threads > 0 ? threads : default_threads();
    o.terminal = plat_stdout_is_terminal() != 0;
    static const char* const kCommands[] = {"aiuto", "apri", "ricostruisci", "controlla", "stato",
                                            "esporta", "importa", "patch", "applica"};
    bool command_word = std::find(std::begin(kCommands), std::end(kCommands), words[0]) != std::end(kCommands);
    if (dropped && words.size() == 1 && !command_word) return finish(run_dropped(words[0], o));
    if (pair && words.size() == 2) {
        int status = run_dropped_pair(words[0], words[1], o);
        if (status >= 0) return finish(status);
        print_drops();
        return finish(1);
    }
    o.verbosity = quiet ? Verbosity::kQuiet : verbose ? Verbosity::kEachFile : Verbosity::kNormal;
    o.json = format == "json";
    o.max_width = width;
    const std::string& cmd = words[0];
    size_t want = cmd == "apri" || cmd == "ricostruisci" || cmd == "esporta" || cmd == "importa" ? 3
                  : cmd == "controlla" || cmd == "stato"                                         ? 2
                  : cmd == "patch" || cmd == "applica"                                           ? 4
                                                                                                 : 0;
    bool stato_format = format.empty() || format == "json" || format == "testo";
    bool exchange_format = format.empty() || format == "po" || format == "csv";
    bool takes_width = cmd != "patch" && cmd != "applica";
    if (want == 0 || words.size() != want || (cmd == "stato" ? !stato_format : cmd == "esporta" ? !exchange_format : !format.empty()) ||
        (width >= 0 && !takes_width) || (!language.empty() && (cmd != "esporta" || !language_code(language)))) {
        print_usage();
        return 1;
    }
    if (!format.empty() && cmd == "esporta") o.exchange = format;
    o.language = language;
    if (cmd == "apri") return run_apri(words[1], words[2], o);
    if (cmd == "ricostruisci") return run_ricostruisci(words[1], words[2], o);
    if (cmd == "controlla") return run_controlla(words[1], o);
    if (cmd == "esporta") return run_esporta(words[1], words[2], o);
    if (cmd == "importa") return run_importa(words[1], words[2], o);
    if (cmd == "patch") return run_patch(words[1], words[2], words[3], o);
    if (cmd == "applica") return run_applica(words[1], words[2], words[3], o);
    return run_stato(words[1], o);
}
