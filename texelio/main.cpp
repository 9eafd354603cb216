// Texelio: converts square PVR textures between twiddled order and row order.
#include <cstdio>

#include "platform.h"
#include "pvr_convert.h"

namespace {

const char kBanner[] = "Vestria 2 graphic converter 0.1beta3 by Quon";

void printUsage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Texelio -e origine.pvr destinazione.raw  (converte in raw)\n"
               "Texelio -c origine.raw destinzaione.pvr  (converte in pvr)\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
}

void printFailure(int result, const char* source, const char* destination) {
    switch (result) {
        case kPvrNoMemory: con_printf("Errore nell'allocazione della memoria"); break;
        case kPvrUnsupported: con_printf("Il file non è ancora supportato"); break;
        case kPvrReadFailed: con_printf("Impossibile leggere il file %s", source); break;
        case kPvrWriteFailed: con_printf("Impossibile scrivere il file %s", destination); break;
        case kPvrZeroSide: con_printf("Il file specifica una dimesione 0x0"); break;
    }
    con_printf(" - Operazione non riuscita\n");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4 || (plat_strcmpi(argv[1], "-e") != 0 && plat_strcmpi(argv[1], "-c") != 0)) {
        printUsage();
        return 1;
    }
    const char* source = argv[2];
    const char* destination = argv[3];
    int direction = plat_strcmpi(argv[1], "-e") == 0 ? 0 : 1;

    FILE* src = plat_open_input(source);
    if (src == nullptr) {
        con_printf("Impossibile aprire %s\n", source);
        return 2;
    }
    if (plat_same_file(source, destination)) {
        // Opening the destination would empty the source before it is read.
        con_printf("La destinazione %s coincide con l'origine - Operazione non riuscita\n", destination);
        fclose(src);
        return 2;
    }
    FILE* dst = fopen(destination, "wb");
    if (dst == nullptr) {
        con_printf("Impossibile aprire %s\n", destination);
        fclose(src);
        return 2;
    }

    int side = 0;
    int result = VEST_convertiPVR(src, dst, direction, &side);
    fclose(src);
    // The texture is only written once its stream has reached the disk.
    if (plat_fclose(dst) != 0 && result == kPvrOk) result = kPvrWriteFailed;

    if (result == kPvrOk) {
        con_printf("Immagine %dx%d + 32byte header\n%s - Operazione riuscita\n", side, side, kBanner);
        return 0;
    }
    plat_remove_output(destination);
    printFailure(result, source, destination);
    return 2;
}
