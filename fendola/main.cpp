// Fendola: cuts a file of concatenated resources into part files.
#include "platform.h"
#include "result.h"
#include "split.h"

namespace {

const char kBanner[] = "Vestria 2 file splitter 0.2beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

int usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Fendola -e origine [destinazione]   splitta un archivio (header based)\n");
    con_printf("Fendola -r origine [destinazione]   splitta un archivio (header + ricerca)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    const int args = argc - 1;
    if (args < 2 || args > 3) return usage();
    int search;
    if (plat_strcmpi(argv[1], "-e") == 0)
        search = 0;
    else if (plat_strcmpi(argv[1], "-r") == 0)
        search = 1;
    else
        return usage();
    const char* destination = args == 3 ? argv[3] : nullptr;

    FILE* in = plat_open_input(argv[2]);
    if (in == nullptr) {
        con_printf("Impossibile aprire il file %s%s", argv[2], kFailed);
        return 2;
    }
    char saved[PLAT_CWD_SIZE];
    int entered = destination != nullptr ? plat_enter_destination(destination, saved) : PLAT_DEST_OK;
    if (entered != PLAT_DEST_OK) {
        fclose(in);
        if (entered == PLAT_DEST_NO_CWD) con_printf("Impossibile ottenere la directory corrente%s", kFailed);
        else con_printf("Impossibile entrare nella directory destinazione%s", kFailed);
        return 2;
    }
    int r = VEST_splitta(in, con_printf, search);
    fclose(in);
    if (destination != nullptr) plat_chdir(saved);

    if (r == kSplitOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    con_printf("%s", kFailed);
    return 2;
}
