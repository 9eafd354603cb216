// Scribant 0.1Beta4: dumps a bare script block to dump text of format
// "0.1b4" (-e) and builds a new block from such a dump text (-c).
#include <cstdio>

#include "dumper.h"
#include "file_job.h"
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

// The one line that ends every run that got as far as its worker, and its
// exit status.
int finish_run(int code, const char* src, const char* dst) {
    switch (code) {
        case kB4Ok:
            con_printf("%s - Operazione riuscita\n", kBanner);
            return kExitOk;
        case kB4BadStanzaStart:
            con_printf("g");
            return kExitBadStanza;
        case kB4NoMemory: con_printf("Errore nell'allocazione della memoria"); break;
        case kB4ReadFailed: con_printf("Impossibile leggere il file %s", src); break;
        case kB4WriteFailed: con_printf("Impossibile scrivere il file %s", dst); break;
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

// The dump text is written in place; a failed run leaves it empty, so no
// partial dump text is mistaken for one.
int run_dump(const char* src, const char* dst) {
    auto finish = [&](int code) {
        if (code != kB4Ok) {
            if (FILE* f = fopen(dst, "wb")) fclose(f);
        }
        return finish_run(code, src, dst);
    };
    return run_file_job(FileJob{src, dst, JobOutput::kWriteInPlace, kExitFailed, kB4WriteFailed},
                        [](FILE* in, FILE* out) { return (int)VEST_dumpa(in, out); }, finish);
}

// The block is written beside the destination and takes its place only when
// complete: a failed run leaves a file that was there as it was.
int run_insert(const char* src, const char* dst) {
    Report con = con_report();
    return run_file_job(FileJob{src, dst, JobOutput::kReplaceWhenDone, kExitFailed, kB4WriteFailed},
                        [&](FILE* in, FILE* out) { return (int)VEST_inserisci(in, out, &con); },
                        [&](int code) { return finish_run(code, src, dst); });
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        print_usage();
        return kExitUsage;
    }
    if (plat_strcmpi(argv[1], "-e") == 0) return run_dump(argv[2], argv[3]);
    if (plat_strcmpi(argv[1], "-c") == 0) return run_insert(argv[2], argv[3]);
    print_usage();
    return kExitUsage;
}
