// Officina: the whole game in one work folder, rebuilt as the game expects.
#include <CLI/CLI.hpp>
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

int default_threads() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (int)n;
}

}  // namespace

int main(int argc, char** argv) {
    con_use_utf8();
    plat_expand_args(&argc, &argv);
    if (argc < 2) {
        print_usage();
        return finish(1);
    }
    std::error_code ec;
    std::filesystem::path one = std::filesystem::u8path(plat_name_to_utf8(argv[1]));
    bool dropped = argc == 2 && argv[1][0] != '-' &&
                   (std::filesystem::is_directory(one, ec) || std::filesystem::is_regular_file(one, ec));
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
    app.add_option("--formato", format)->check(CLI::IsMember({"json", "testo"}));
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
    if (dropped && words.size() == 1 && words[0] != "aiuto" && words[0] != "apri" && words[0] != "stato" &&
        words[0] != "controlla" && words[0] != "ricostruisci")
        return finish(run_dropped(words[0], o));
    o.verbosity = quiet ? Verbosity::kQuiet : verbose ? Verbosity::kEachFile : Verbosity::kNormal;
    o.json = format == "json";
    o.max_width = width;
    const std::string& cmd = words[0];
    size_t want = cmd == "apri" || cmd == "ricostruisci" ? 3 : cmd == "controlla" || cmd == "stato" ? 2 : 0;
    if (want == 0 || words.size() != want || (!format.empty() && cmd != "stato")) {
        print_usage();
        return 1;
    }
    if (cmd == "apri") return run_apri(words[1], words[2], o);
    if (cmd == "ricostruisci") return run_ricostruisci(words[1], words[2], o);
    if (cmd == "controlla") return run_controlla(words[1], o);
    return run_stato(words[1], o);
}
