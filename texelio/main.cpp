// Texelio: converts square PVR textures between twiddled order and row order.
#include <cstdio>

#include "file_job.h"
#include "platform.h"
#include "pvr_convert.h"

namespace {

const char kBanner[] = "Vestria 2 graphic converter 0.1beta3 by Quon";
const char kFailed[] = " - Operazione non riuscita\n";
const int kFailedStatus = 2;

void print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Texelio -e origine.pvr destinazione.raw  (converte in raw)\n"
               "Texelio -c origine.raw destinzaione.pvr  (converte in pvr)\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
}

int finish_run(int result, const char* source, const char* destination, int side) {
    switch (result) {
        case kPvrOk:
            con_printf("Immagine %dx%d + 32byte header\n%s - Operazione riuscita\n", side, side, kBanner);
            return 0;
        case kPvrNoMemory: con_printf("Errore nell'allocazione della memoria"); break;
        case kPvrUnsupported: con_printf("Il file non è ancora supportato"); break;
        case kPvrReadFailed: con_printf("Impossibile leggere il file %s", source); break;
        case kPvrWriteFailed: con_printf("Impossibile scrivere il file %s", destination); break;
        case kPvrZeroSide: con_printf("Il file specifica una dimesione 0x0"); break;
    }
    con_printf("%s", kFailed);
    return kFailedStatus;
}

// A failed run leaves a file that was there before as it was.
int run_convert(const char* source, const char* destination, TwiddleDirection direction) {
    int side = 0;
    FileJob job = {source, destination, JobOutput::kReplaceWhenDone, kFailedStatus, kPvrWriteFailed};
    return run_file_job(
        job, [&](FILE* src, FILE* dst) { return VEST_convertiPVR(src, dst, direction, &side); },
        [&](int result) { return finish_run(result, source, destination, side); });
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4 || (plat_strcmpi(argv[1], "-e") != 0 && plat_strcmpi(argv[1], "-c") != 0)) {
        print_usage();
        return 1;
    }
    TwiddleDirection direction = plat_strcmpi(argv[1], "-e") == 0 ? kTwiddledToRaw : kRawToTwiddled;
    return run_convert(argv[2], argv[3], direction);
}
