// Glifora: converts the game's two fonts between tile sheet and raw form.
#include <cstdio>

#include "file_job.h"
#include "font_convert.h"
#include "platform.h"

namespace {

const char kBanner[] = "Vestria 2 font decoder 0.2 by Quon";
const char kFailed[] = " - Operazione non riuscita\n";
// Every failure of this program, a wrong command line included, ends with 1.
const int kFailedStatus = 1;

enum class FontDirection { kToRaw, kToTilemap };

void print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Glifora -e origine destinazione.raw   (converte in raw)\n"
               "Glifora -c origine.raw destinazione   (converte in tilemap)\n"
               "\n"
               "Dimensione RAW: 256x384 per eng24.fnt, 480x432 per 24.fnt\n"
               "\n"
               "Traduzione italiana: strumenti del gruppo di traduzione\n");
}

int finish_run(int result, const char* source, const char* destination) {
    switch (result) {
        case kFontOk: con_printf("%s - Operazione riuscita\n", kBanner); return 0;
        case kFontNoMemory: con_printf("Errore nell'allocazione della memoria"); break;
        case kFontWrongLength: con_printf("Il file non è nel giusto formato"); break;
        case kFontReadFailed: con_printf("Impossibile leggere il file %s", source); break;
        case kFontWriteFailed: con_printf("Impossibile scrivere il file %s", destination); break;
    }
    con_printf("%s", kFailed);
    return kFailedStatus;
}

// A failed run leaves a file that was there before as it was.
int run_convert(const char* source, const char* destination, FontDirection direction) {
    FileJob job = {source, destination, JobOutput::kReplaceWhenDone, kFailedStatus, kFontWriteFailed};
    return run_file_job(
        job,
        [&](FILE* src, FILE* dst) {
            return direction == FontDirection::kToRaw ? VEST_convertiInRaw(src, dst) : VEST_convertiInTilemap(src, dst);
        },
        [&](int result) { return finish_run(result, source, destination); });
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        print_usage();
        return kFailedStatus;
    }
    if (plat_strcmpi(argv[1], "-e") != 0 && plat_strcmpi(argv[1], "-c") != 0) {
        con_printf("Le opzioni sono:\n-e (converte in raw)\n-c per (converte in tilemap)\n");
        return kFailedStatus;
    }
    // The option's second letter picks the direction.
    bool to_raw = argv[1][1] == 'e' || argv[1][1] == 'E';
    return run_convert(argv[2], argv[3], to_raw ? FontDirection::kToRaw : FontDirection::kToTilemap);
}
