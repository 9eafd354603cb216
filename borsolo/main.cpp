// Borsolo: extracts the textures of a PVMH pack.
#include <cstdio>

#include "platform.h"
#include "pvmh_extract.h"

namespace {

const char kBanner[] = "PVMH Vestria 2 file extractor 0.1beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

void printUsage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Borsolo -e archivio [destinazione]   (estrae i file in un archivio)\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc < 3 || argc > 4 || plat_strcmpi(argv[1], "-e") != 0) {
        printUsage();
        return 1;
    }
    const char* packName = argv[2];
    const char* destination = argc == 4 ? argv[3] : nullptr;

    // Opened before entering the destination, so a relative name refers to
    // the starting directory.
    FILE* pack = plat_open_input(packName);
    if (pack == nullptr) {
        con_printf("Impossibile aprire il file %s%s", packName, kFailed);
        return 1;
    }
    char saved[PLAT_CWD_SIZE];
    int entered = destination != nullptr ? plat_enter_destination(destination, saved) : PLAT_DEST_OK;
    if (entered != PLAT_DEST_OK) {
        fclose(pack);
        if (entered == PLAT_DEST_NO_CWD) con_printf("Impossibile ottenere la directory corrente%s", kFailed);
        else con_printf("Impossibile entrare nella directory destinazione%s", kFailed);
        return 1;
    }

    int result = VEST_estraiPVMH(pack, con_printf);
    fclose(pack);
    if (destination != nullptr) plat_chdir(saved);

    if (result == kPvmhOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    if (result == kPvmhNotAPack) con_printf("Il file non è un archivio PVMH di Vestria 2");
    if (result == kPvmhReadFailed) con_printf("Errore di lettura nell'archivio");
    con_printf("%s", kFailed);
    return 1;
}
