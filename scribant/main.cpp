// Scribant 0.1Beta9a: dumps the script block of a script file to dump text
// (with a log file) and inserts edited dump text back into the untranslated
// script file.
#include <cstdio>
#include <cstring>

#include "dumper.h"
#include "inserter.h"
#include "platform.h"
#include "result.h"
#include "state.h"

namespace {

const char kBanner[] = "Vestria 2 text dumper/inserter 0.1Beta9a by Quon";
const char kFailed[] = " - Operazione non riuscita\n";
constexpr size_t kLogNameSize = 256;

void usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Scribant -e origine.dat destinazione.txt\n");
    con_printf("Scribant -c origine.txt destinazione.dat (file originale non tradotto)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
}

// The one line that ends a run, and its exit status.  names: the source,
// the destination and the log file of the run, for the messages that name
// the file that failed.
int report(int result, const char* source, const char* dest, const char* log) {
    switch (result) {
        case kOk:
            con_printf("%s - Operazione riuscita\n", kBanner);
            return 0;
        case kMalformedStanza:
            con_printf("g");
            return 1;
        case kAllocFailed: con_printf("Errore nell'allocazione della memoria"); break;
        case kNotThisVersion: con_printf("Il file %s non è un dump di questa versione", source); break;
        case kDumpWriteFailed:
        case kScriptWriteFailed: con_printf("Impossibile scrivere il file %s", dest); break;
        case kLogWriteFailed: con_printf("Impossibile scrivere il file %s", log); break;
        case kTooManyPointers:
            con_printf("Il file %s ha troppi puntatori per il formato del dump (al massimo 65536)", source);
            break;
        case kTooManyStanzas:
            con_printf("Il file %s ha troppe stanze per il formato del dump (al massimo 65535)", source);
            break;
        case kTextEndsInStanza: con_printf("Il file %s finisce dentro una stanza", source); break;
        case kBeyondFormatLimits:
            con_printf("Il testo del file %s supera i limiti del formato (riferimenti entro 64 KB, stanze entro 512 KB)",
                       source);
            break;
        case kBadPointerNumbers:
            con_printf("I puntatori del file %s non sono numerati da 0000 in poi senza salti", source);
            break;
        case kNameTooLong: con_printf("Il nome del file %s è troppo lungo", source); break;
        default: con_printf("Impossibile leggere il file %s", source); break;
    }
    con_printf("%s", kFailed);
    return 2;
}

int run_dump(const char* source, const char* dest) {
    FILE* in = plat_open_input(source);
    if (in == nullptr) {
        con_printf("Impossibile aprire %s\n", source);
        return 2;
    }
    if (plat_same_file(source, dest)) {
        // Opening the dump text would empty the script file before it is read.
        con_printf("La destinazione %s coincide con l'origine%s", dest, kFailed);
        fclose(in);
        return 2;
    }
    FILE* out = fopen(dest, "wb");
    if (out == nullptr) {
        con_printf("Impossibile aprire %s\n", dest);
        fclose(in);
        return 2;
    }
    char logName[kLogNameSize];
    if (strlen(source) + sizeof ".log" > sizeof logName) {
        plat_fclose(out);
        fclose(in);
        return report(kNameTooLong, source, dest, "");
    }
    snprintf(logName, sizeof logName, "%s.log", source);
    logs = fopen(logName, "wb");
    if (logs == nullptr) {
        con_printf("Impossibile aprire %s\n", logName);
        plat_fclose(out);
        fclose(in);
        return 2;
    }
    int result = VEST_dumpa(in, out);
    fclose(in);
    bool outClosed = plat_fclose(out) == 0;
    bool logClosed = plat_fclose(logs) == 0;
    logs = nullptr;
    if (result == kOk && !outClosed) result = kDumpWriteFailed;
    if (result == kOk && !logClosed) result = kLogWriteFailed;
    return report(result, source, dest, logName);
}

int run_insert(const char* source, const char* dest) {
    FILE* in = plat_open_input(source);
    if (in == nullptr) {
        con_printf("Impossibile aprire %s\n", source);
        return 2;
    }
    FILE* probe = plat_open_input(dest);
    if (probe == nullptr) {
        con_printf("Impossibile aprire %s\n", dest);
        fclose(in);
        return 2;
    }
    fclose(probe);
    int result = VEST_inserisci(in, dest);
    fclose(in);
    return report(result, source, dest, "");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    memset(op_usati, 0, sizeof op_usati);
    if (argc != 4) {
        usage();
        return 1;
    }
    // Any other option word opens no file and runs nothing: the usage text
    // says what the words are.
    if (plat_strcmpi(argv[1], "-e") == 0) return run_dump(argv[2], argv[3]);
    if (plat_strcmpi(argv[1], "-c") == 0) return run_insert(argv[2], argv[3]);
    usage();
    return 1;
}
