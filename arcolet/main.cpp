// Arcolet: extracts the members of an AFS archive, or builds one.
#include <cstdint>

#include "afs_layout.h"
#include "create.h"
#include "extract.h"
#include "platform.h"
#include "result.h"

namespace {

const char kBanner[] = "AFS Vestria 2 archive extractor/creator 0.4beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

int usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Arcolet -e archivio [destinazione]   (estrae i file in un archivio)\n");
    con_printf("Arcolet -ef archivio [destinazione]  (estrae e aggiunge il formato del file)\n");
    con_printf("Arcolet -c archivio file1 file2 file3 ...   (ricrea un archivio)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
    return 1;
}

int success() {
    con_printf("%s - Operazione riuscita\n", kBanner);
    return 0;
}

int extract(const char* archive_name, const char* destination, int with_suffix) {
    FILE* archive = plat_open_input(archive_name);
    if (archive == nullptr) {
        con_printf("Impossibile aprire il file %s%s", archive_name, kFailed);
        return 2;
    }
    char saved[PLAT_CWD_SIZE];
    int entered = destination != nullptr ? plat_enter_destination(destination, saved) : PLAT_DEST_OK;
    if (entered != PLAT_DEST_OK) {
        fclose(archive);
        if (entered == PLAT_DEST_NO_CWD) con_printf("Impossibile ottenere la directory corrente%s", kFailed);
        else con_printf("Impossibile entrare nella directory destinazione%s", kFailed);
        return 2;
    }
    int r = VEST_estraiAFS(archive, con_printf, with_suffix);
    fclose(archive);
    if (destination != nullptr) plat_chdir(saved);

    if (r == kAfsOk) return success();
    if (r == kAfsNotAnArchive) con_printf("Il file non è un archivio AFS di Vestria 2");
    if (r == kAfsHeaderReadError) con_printf("Errore di lettura nell'archivio");
    con_printf("%s", kFailed);
    return 2;
}

// An input that is the archive itself would be read while it grows, without
// end (a second "Arcolet -c a.afs *" picks a.afs up).
const char* selfInput(const char* archive_name, char** inputs, int n) {
    for (int i = 0; i < n; i++) {
        if (plat_same_file(archive_name, inputs[i])) return inputs[i];
    }
    return nullptr;
}

int create(const char* archive_name, char** inputs, int n) {
    if ((uint32_t)n > kMaxEntries) {
        con_printf("Troppi file per un archivio AFS: %d, al massimo %u%s", n, (unsigned)kMaxEntries, kFailed);
        return 2;
    }
    if (const char* self = selfInput(archive_name, inputs, n)) {
        con_printf("Impossibile inserire l'archivio %s in se stesso%s", self, kFailed);
        return 2;
    }
    FILE* archive = fopen(archive_name, "wb");
    if (archive == nullptr) {
        con_printf("Impossibile creare il file %s%s", archive_name, kFailed);
        return 2;
    }
    int r = VEST_creaAFS(archive, inputs, (uint32_t)n);
    if (plat_fclose(archive) != 0 && r == kAfsOk) r = kAfsArchiveWriteError;
    if (r == kAfsOk) return success();

    if (r == kAfsArchiveWriteError)
        con_printf("Impossibile scrivere il file %s", archive_name);
    else
        con_printf("Impossibile leggere il file %s", inputs[r - kAfsInputErrorBase]);
    plat_remove_output(archive_name);
    con_printf("%s", kFailed);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    const int args = argc - 1;
    if (args < 2) return usage();
    const bool plain = plat_strcmpi(argv[1], "-e") == 0;
    const bool typed = plat_strcmpi(argv[1], "-ef") == 0;
    if (args <= 3 && (plain || typed)) return extract(argv[2], args == 3 ? argv[3] : nullptr, typed ? 1 : 0);
    if (args >= 3 && plat_strcmpi(argv[1], "-c") == 0) return create(argv[2], argv + 3, args - 2);
    return usage();
}
