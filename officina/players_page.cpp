#include "players_page.h"

std::string players_page(const std::vector<PatchEntry>& entries) {
    std::string s =
        "PATCH DI TRADUZIONE - LEGGIMI\n"
        "=============================\n"
        "\n"
        "Questa patch trasforma la tua copia del gioco nella versione tradotta.\n"
        "La tua copia non viene modificata: il gioco tradotto è scritto in una\n"
        "cartella nuova.\n"
        "\n"
        "Con Officina:\n"
        "    Officina applica PATCH CARTELLA_DEL_GIOCO CARTELLA_NUOVA\n"
        "  (su Windows basta trascinare insieme la cartella del gioco e la patch\n"
        "  su Officina.exe: il gioco tradotto va in \"<gioco> tradotto\").\n"
        "  Officina controlla prima ogni file della tua copia e si ferma, senza\n"
        "  scrivere nulla, se uno manca o non è la versione per cui è fatta la\n"
        "  patch.\n"
        "\n"
        "Con un altro programma per patch VCDIFF (xdelta3 e simili), per ogni file\n"
        "FILE.xdelta della patch:\n"
        "    xdelta3 -d -s ORIGINALE/FILE FILE.xdelta TRADOTTO/FILE\n"
        "  I file senza .xdelta nella patch sono nuovi e vanno copiati così come\n"
        "  sono; gli altri file del gioco restano uguali.\n"
        "\n"
        "TRANSLATION PATCH - README\n"
        "==========================\n"
        "\n"
        "This patch turns your copy of the game into the translated version.\n"
        "Your copy is not changed: the translated game is written to a new\n"
        "folder.\n"
        "\n"
        "With Officina:\n"
        "    Officina applica PATCH GAME_FOLDER NEW_FOLDER\n"
        "  (on Windows, drop the game folder and the patch together on\n"
        "  Officina.exe: the translated game goes to \"<game> tradotto\").\n"
        "  Officina checks every file of your copy first and stops, writing\n"
        "  nothing, if one is missing or is not the version the patch was made\n"
        "  for.\n"
        "\n"
        "With any other VCDIFF patch tool (xdelta3 and the like), for each file\n"
        "FILE.xdelta of the patch:\n"
        "    xdelta3 -d -s ORIGINAL/FILE FILE.xdelta TRANSLATED/FILE\n"
        "  Files without .xdelta in the patch are new and are copied as they\n"
        "  are; the other files of the game stay the same.\n"
        "\n"
        "FILE DELLA TUA COPIA / FILES OF YOUR COPY\n"
        "=========================================\n"
        "La tua copia deve avere questi file, con queste dimensioni e somme.\n"
        "Your copy must have these files, with these sizes and checksums.\n"
        "\n";
    for (const PatchEntry& e : entries) {
        if (e.action == PatchAction::kWhole) continue;
        s += e.path + (e.action == PatchAction::kDelta ? "  (delta: " + e.path + kDeltaSuffix + ")" : "") + "\n";
        s += "    " + describe_sum(e.source) + "\n";
    }
    s += "\nRISULTATO / RESULT\n"
         "==================\n"
         "Dopo la patch, i file cambiati e nuovi sono questi.\n"
         "After patching, the changed and new files are these.\n"
         "\n";
    for (const PatchEntry& e : entries) {
        if (e.action == PatchAction::kSame) continue;
        s += e.path + (e.action == PatchAction::kWhole ? "  (nuovo / new)" : "") + "\n";
        s += "    " + describe_sum(e.result) + "\n";
    }
    return s;
}
