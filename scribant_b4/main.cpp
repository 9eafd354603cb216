// Scribant 0.1Beta4: dumps a bare script block to dump text of format
// "0.1b4" (-e) and builds a new block from such a dump text (-c).
#include <cstdio>
#include <cstdlib>

#include "dumper.h"
#include "inserter.h"
#include "platform.h"
#include "result.h"

using namespace b4;

namespace {

const char kBanner[] = "Vestria 2 text dumper/inserter 0.1Beta4 by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

enum ExitStatus { kExitOk = 0, kExitUsage = 1, kExitBadStanza = 1, kExitFailed = 2 };

void print_usage() {
    con_printf("%s - USO:\nScribant -e origine.dat destinazione.txt\nScribant -c origine.txt destinazione.dat\n"
               "\nTraduzione italiana: strumenti del gruppo di traduzione\n",
               kBanner);
}

// The one line that ends every run that got as far as its worker.
int report(int code, const char* src, const char* dst) {
    switch (code) {
        case kB4Ok:
            con_printf("%s - Operazione riuscita\n", kBanner);
            return kExitOk;
        case kB4NoMemory: con_printf("Errore nell'allocazione della memoria"); break;
        case kB4ReadFailed: con_printf("Impossibile leggere il file %s", src); break;
        case kB4WriteFailed: con_printf("Impossibile scrivere il file %s", dst); break;
        case kB4TooLarge: con_printf("Il file %s è troppo grande (oltre 64 MB)", src); break;
        case kB4TableOutsideFile: con_printf("La tabella delle stanze va oltre la fine del file %s", src); break;
        case kB4TooManyStanzas: con_printf("Il file %s ha oltre 65535 stanze", src); break;
        case kB4TooManyPointers: con_printf("Il file %s ha oltre 65536 puntatori", src); break;
        case kB4DumpEndsInStanza: con_printf("Il file %s finisce dentro una stanza", src); break;
        case kB4RefTooFar:
            con_printf("Nel file %s un riferimento va oltre i 65535 byte dell'area di testo", src);
            break;
        case kB4StanzaTooFar:
            con_printf("Nel file %s una stanza inizia oltre i 524280 byte dell'area di testo", src);
            break;
        case kB4BlockOutgrown: con_printf("Il blocco ricavato dal file %s non entra nella memoria", src); break;
        default:
            // The dump text is not of format "0.1b4" (code 1): this build has
            // always reported it so.
            con_printf("%d Impossibile scrivere il file %s", code, dst);
            break;
    }
    con_printf("%s", kFailed);
    return kExitFailed;
}

// Leaves a failed run's destination empty, as every failure before the
// first write does, so no partial dump text or block is mistaken for one.
void empty_destination(const char* dst) {
    if (FILE* f = fopen(dst, "wb")) fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        print_usage();
        return kExitUsage;
    }
    const char* option = argv[1];
    const char* src = argv[2];
    const char* dst = argv[3];
    bool dump = plat_strcmpi(option, "-e") == 0;
    if (!dump && plat_strcmpi(option, "-c") != 0) {
        print_usage();
        return kExitUsage;
    }
    FILE* in = plat_open_input(src);
    if (in == nullptr) {
        con_printf("Impossibile aprire %s\n", src);
        return kExitFailed;
    }
    if (plat_same_file(src, dst)) {
        // Creating the destination would empty the source before it is read.
        con_printf("La destinazione %s coincide con l'origine%s", dst, kFailed);
        fclose(in);
        return kExitFailed;
    }
    FILE* out = fopen(dst, "wb");
    if (out == nullptr) {
        con_printf("Impossibile aprire %s\n", dst);
        fclose(in);
        return kExitFailed;
    }
    B4Result r = dump ? VEST_dumpa(in, out) : VEST_inserisci(in, out);
    fclose(in);
    if (plat_fclose(out) != 0 && r == kB4Ok) r = kB4WriteFailed;
    if (r != kB4Ok) empty_destination(dst);
    if (r == kB4BadStanzaStart) {
        con_printf("g");
        return kExitBadStanza;
    }
    return report(r, src, dst);
}
