// Glifora: converts the game's two fonts between tile sheet and raw form.
#include <cstdio>

#include "font_convert.h"
#include "platform.h"

namespace {

const char kBanner[] = "Vestria 2 font decoder 0.2 by Quon";

void printUsage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Glifora -e origine destinazione.raw   (converte in raw)\n"
               "Glifora -c origine.raw destinazione   (converte in tilemap)\n"
               "\n"
               "Dimensione RAW: 256x384 per eng24.fnt, 480x432 per 24.fnt\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
}

void printFailure(int result, const char* source, const char* destination) {
    switch (result) {
        case kFontWrongLength: con_printf("Il file non è nel giusto formato"); break;
        case kFontReadFailed: con_printf("Impossibile leggere il file %s", source); break;
        case kFontWriteFailed: con_printf("Impossibile scrivere il file %s", destination); break;
    }
    con_printf(" - Operazione non riuscita\n");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        printUsage();
        return 1;
    }
    if (plat_strcmpi(argv[1], "-e") != 0 && plat_strcmpi(argv[1], "-c") != 0) {
        con_printf("Le opzioni sono:\n-e (converte in raw)\n-c per (converte in tilemap)\n");
        return 1;
    }
    const char* source = argv[2];
    const char* destination = argv[3];
    bool toRaw = argv[1][1] == 'e' || argv[1][1] == 'E';

    FILE* src = plat_open_input(source);
    if (src == nullptr) {
        con_printf("Impossibile aprire %s\n", source);
        return 1;
    }
    if (plat_same_file(source, destination)) {
        // Opening the destination would empty the source before it is read.
        con_printf("La destinazione %s coincide con l'origine - Operazione non riuscita\n", destination);
        fclose(src);
        return 1;
    }
    FILE* dst = fopen(destination, "wb");
    if (dst == nullptr) {
        con_printf("Impossibile aprire %s\n", destination);
        fclose(src);
        return 1;
    }

    int result = toRaw ? VEST_convertiInRaw(src, dst) : VEST_convertiInTilemap(src, dst);
    fclose(src);
    // The font is only written once its stream has reached the disk.
    if (plat_fclose(dst) != 0 && result == kFontOk) result = kFontWriteFailed;

    if (result == kFontOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    plat_remove_output(destination);
    printFailure(result, source, destination);
    return 1;
}
