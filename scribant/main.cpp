// Scribant 0.1Beta9a: dumps the script block of a script file to dump text
// (with a log file) and inserts edited dump text back into the untranslated
// script file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dumper.h"
#include "file_bytes.h"
#include "file_job.h"
#include "inserter.h"
#include "platform.h"
#include "result.h"
#include "script_output.h"
#include "text_sink.h"

namespace {

const char kBanner[] = "Vestria 2 text dumper/inserter 0.1Beta9a by Quon";
const char kFailed[] = " - Operazione non riuscita\n";
constexpr size_t kLogNameSize = 256;

void print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Scribant -e origine.dat destinazione.txt\n");
    con_printf("Scribant -c origine.txt destinazione.dat (file originale non tradotto)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
}

// The one line that ends a run, and its exit status.  names: the source,
// the destination and the log file of the run, for the messages that name
// the file that failed.
int finish_run(int result, const char* source, const char* dest, const char* log) {
    switch (result) {
        case kOk:
            con_printf("%s - Operazione riuscita\n", kBanner);
            return 0;
        case kOpenFailed: return 2;
        case kDestIsLog: con_printf("La destinazione %s coincide con il file di log %s", dest, log); break;
        case kLogIsSource: con_printf("Il file di log %s coincide con l'origine %s", log, source); break;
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

FILE* open_or_say(const char* name, FILE* f) {
    if (f == nullptr) con_printf("Impossibile aprire %s\n", name);
    return f;
}

// The two texts of a dump run, written to their files.
int dump_to(FILE* in, FILE* out, FILE* log) {
    std::vector<unsigned char> script;
    int r = read_stream(in, &script);
    if (r != kOk) return r;
    std::unique_ptr<TextSink> dump(new (std::nothrow) TextSink), logText(new (std::nothrow) TextSink);
    if (!dump || !logText) return kAllocFailed;
    sink_open_file(dump.get(), out);
    sink_open_file(logText.get(), log);
    Report con = con_report();
    return VEST_dumpa(script.data(), script.size(), dump.get(), logText.get(), &con);
}

// The log file is named after the source as typed.  @return false when the
// name does not fit.
bool log_name_of(const char* source, char* out) {
    if (strlen(source) + sizeof ".log" > kLogNameSize) return false;
    snprintf(out, kLogNameSize, "%s.log", source);
    return true;
}

int run_dump(const char* source, const char* dest) {
    char logName[kLogNameSize] = "";
    // A destination that is the source is refused by the job itself.
    if (log_name_of(source, logName) && !plat_same_path(source, dest)) {
        // Either would empty the other, or the script file, before it is read.
        if (plat_same_path(dest, logName)) return finish_run(kDestIsLog, source, dest, logName);
        if (plat_same_path(source, logName)) return finish_run(kLogIsSource, source, dest, logName);
    }
    FILE* log = nullptr;
    auto worker = [&](FILE* in, FILE* out) {
        if (logName[0] == '\0') return (int)kNameTooLong;
        if ((log = open_or_say(logName, fopen(logName, "wb"))) == nullptr) return (int)kOpenFailed;
        return dump_to(in, out, log);
    };
    // The dump text is closed first, so its failure is the one reported.
    auto finish = [&](int result) {
        if (log != nullptr && plat_fclose(log) != 0 && result == kOk) result = kLogWriteFailed;
        return finish_run(result, source, dest, logName);
    };
    return run_file_job(FileJob{source, dest, JobOutput::kWriteInPlace, 2, kDumpWriteFailed}, worker, finish);
}

// Reads the dump text and the script file, each once, and builds the new
// script file.
int insert_from(FILE* in, FILE* script, std::vector<unsigned char>* out) {
    std::vector<unsigned char> text, old;
    int r = read_stream(script, &old);
    if (r == kOk) r = read_stream(in, &text);
    if (r != kOk) return r;
    Report con = con_report();
    return VEST_inserisci(text.data(), text.size(), old.data(), old.size(), out, &con);
}

// The script file is an input as well as the output, so it is read whole
// before the new one is begun; that one takes its place only once complete.
int run_insert(const char* source, const char* dest) {
    FILE* in = open_or_say(source, plat_open_input(source));
    if (in == nullptr) return 2;
    FILE* script = open_or_say(dest, plat_open_input(dest));
    int result = kOpenFailed;
    std::vector<unsigned char> bytes;
    if (script != nullptr) {
        result = insert_from(in, script, &bytes);
        fclose(script);
    }
    fclose(in);
    if (result == kOk) result = write_script_file(dest, bytes.data(), bytes.size());
    return finish_run(result, source, dest, "");
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc != 4) {
        print_usage();
        return 1;
    }
    // Any other option word opens no file and runs nothing: the usage text
    // says what the words are.
    if (plat_strcmpi(argv[1], "-e") == 0) return run_dump(argv[2], argv[3]);
    if (plat_strcmpi(argv[1], "-c") == 0) return run_insert(argv[2], argv[3]);
    print_usage();
    return 1;
}
