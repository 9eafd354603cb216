// Pressivo: expands L62C files and compresses files into L62C.
#include <cstdio>

#include "compress.h"
#include "expand.h"
#include "platform.h"
#include "result.h"

namespace {

const char kBanner[] = "L62C Vestria 2 file extractor/compressor 0.5beta by Quon";

void print_usage() {
    con_printf(
        "%s - USO:\n"
        "Pressivo -e origine destinazione   (estrae un file)\n"
        "Pressivo -c origine destinazione   (comprime un file)\n"
        "\n"
        "Traduzione italiana: strumenti del gruppo di traduzione\n",
        kBanner);
}

// The message of a failed result, without its line end.
void print_failure(int result, const char* origine, const char* destinazione) {
    switch (result) {
    case kNoMemory:
        con_printf("Errore nell'allocazione della memoria");
        break;
    case kNotL62C:
        con_printf("Il file non è nel formato L62C di Vestria 2");
        break;
    case kReadFailed:
        con_printf("Impossibile leggere il file %s", origine);
        break;
    case kTooLarge:
        con_printf("Il file %s è troppo grande per il formato L62C", origine);
        break;
    default:
        con_printf("Impossibile scrivere il file %s", destinazione);
        break;
    }
    con_printf(" - Operazione non riuscita\n");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        print_usage();
        return 1;
    }
    int (*worker)(FILE*, FILE*, const Report*);
    if (plat_strcmpi(argv[1], "-e") == 0) {
        worker = [](FILE* s, FILE* d, const Report* r) { return VEST_estraiL62C(s, d, r); };
    } else if (plat_strcmpi(argv[1], "-c") == 0) {
        worker = VEST_comprimiL62C;
    } else {
        print_usage();
        return 1;
    }
    const char* origine = argv[2];
    const char* destinazione = argv[3];

    FILE* src = plat_open_input(origine);
    if (src == nullptr) {
        con_printf("Impossibile aprire %s\n", origine);
        return 2;
    }
    if (plat_same_file(origine, destinazione)) {
        // Opening the destination would empty the source before it is read,
        // and the failure would then delete it.
        con_printf("La destinazione %s coincide con l'origine - Operazione non riuscita\n", destinazione);
        fclose(src);
        return 2;
    }
    FILE* dst = fopen(destinazione, "wb");
    if (dst == nullptr) {
        con_printf("Impossibile aprire %s\n", destinazione);
        fclose(src);
        return 2;
    }

    const Report console = con_report();
    int result = worker(src, dst, &console);
    fclose(src);
    // The output counts as written only once it has reached the file.
    if (plat_fclose(dst) != 0 && result == kOk) result = kWriteFailed;

    if (result == kOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    plat_remove_output(destinazione);
    print_failure(result, origine, destinazione);
    return 2;
}
