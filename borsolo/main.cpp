// Borsolo: extracts the textures of a PVMH pack.
#include <cstdio>

#include "destination.h"
#include "platform.h"
#include "pvmh_extract.h"

namespace {

const char kBanner[] = "PVMH Vestria 2 file extractor 0.1beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

int print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Borsolo -e archivio [destinazione]   (estrae i file in un archivio)\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
    return 1;
}

// The run's last line: the success text, or the end of the failure's line
// (its message is printed before, by the worker or the caller).
int finish_run(int result) {
    if (result == kPvmhOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    con_printf("%s", kFailed);
    return 1;
}

int run_extract(const char* pack_name, const char* destination) {
    FILE* pack = open_input_and_destination(pack_name, destination);
    if (pack == nullptr) return 1;
    const Report console = con_report();
    int result = VEST_estraiPVMH(pack, pack_name, destination != nullptr ? destination : "", &console);
    fclose(pack);
    if (result == kPvmhNotAPack) con_printf("Il file non è un archivio PVMH di Vestria 2");
    if (result == kPvmhReadFailed) con_printf("Errore di lettura nell'archivio");
    return finish_run(result);
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc < 3 || argc > 4 || plat_strcmpi(argv[1], "-e") != 0) return print_usage();
    return run_extract(argv[2], argc == 4 ? argv[3] : nullptr);
}
