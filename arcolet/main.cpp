// Arcolet: extracts the members of an AFS archive, or builds one.
#include <cstdint>

#include "afs_layout.h"
#include "create.h"
#include "destination.h"
#include "extract.h"
#include "platform.h"
#include "result.h"

namespace {

const char kBanner[] = "AFS Vestria 2 archive extractor/creator 0.4beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

int print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Arcolet -e archivio [destinazione]   (estrae i file in un archivio)\n");
    con_printf("Arcolet -ef archivio [destinazione]  (estrae e aggiunge il formato del file)\n");
    con_printf("Arcolet -c archivio file1 file2 file3 ...   (ricrea un archivio)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
    return 1;
}

// The run's last line: the success text, or the end of the failure's line
// (its message is printed before, by the worker or the caller).
int finish_run(int result) {
    if (result == 0) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    con_printf("%s", kFailed);
    return 2;
}

int run_extract(const char* archive_name, const char* destination, MemberNames names) {
    FILE* archive = open_input_and_destination(archive_name, destination);
    if (archive == nullptr) return 2;
    const Report console = con_report();
    int r = VEST_estraiAFS(archive, archive_name, destination != nullptr ? destination : "", names, &console);
    fclose(archive);
    if (r == kExtractNoMemory) con_printf("Errore nell'allocazione della memoria");
    if (r == kExtractNotAnArchive) con_printf("Il file non è un archivio AFS di Vestria 2");
    if (r == kExtractHeaderReadError) con_printf("Errore di lettura nell'archivio");
    return finish_run(r);
}

// An input that is the archive itself would be read while it grows, without
// end (a second "Arcolet -c a.afs *" picks a.afs up), also when the archive
// does not exist yet.
const char* self_input(const char* archive_name, char** inputs, int n) {
    for (int i = 0; i < n; i++) {
        if (plat_same_path(archive_name, inputs[i])) return inputs[i];
    }
    return nullptr;
}

// The archive is written beside its place and put there once complete: a
// failed run leaves an archive of that name as it was, and a new name
// absent (a device is written directly).
int run_create(const char* archive_name, char** inputs, int n) {
    if ((uint32_t)n > kMaxEntries) {
        con_printf("Troppi file per un archivio AFS: %d, al massimo %u%s", n, (unsigned)kMaxEntries, kFailed);
        return 2;
    }
    if (const char* self = self_input(archive_name, inputs, n)) {
        con_printf("Impossibile inserire l'archivio %s in se stesso%s", self, kFailed);
        return 2;
    }
    PlatOutput out;
    FILE* archive = plat_output_open(&out, archive_name);
    if (archive == nullptr) {
        con_printf("Impossibile creare il file %s%s", archive_name, kFailed);
        return 2;
    }
    uint32_t failed = 0;
    int r = VEST_creaAFS(archive, inputs, (uint32_t)n, &failed);
    if (r != kCreateOk) plat_output_abandon(&out);
    else if (plat_output_commit(&out) != 0) r = kCreateArchiveWriteError;
    if (r == kCreateArchiveWriteError) con_printf("Impossibile scrivere il file %s", archive_name);
    if (r == kCreateInputError) con_printf("Impossibile leggere il file %s", inputs[failed]);
    return finish_run(r);
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    const int args = argc - 1;
    if (args < 2) return print_usage();
    const bool plain = plat_strcmpi(argv[1], "-e") == 0;
    const bool typed = plat_strcmpi(argv[1], "-ef") == 0;
    if (args <= 3 && (plain || typed))
        return run_extract(argv[2], args == 3 ? argv[3] : nullptr,
                           typed ? MemberNames::kNumbersAndType : MemberNames::kNumbers);
    if (args >= 3 && plat_strcmpi(argv[1], "-c") == 0) return run_create(argv[2], argv + 3, args - 2);
    return print_usage();
}
