// Pressivo: expands L62C files and compresses files into L62C.
#include <cstdio>
#include <memory>
#include <new>

#include "compress.h"
#include "expand.h"
#include "file_job.h"
#include "platform.h"
#include "result.h"

namespace {

const char kBanner[] = "L62C Vestria 2 file extractor/compressor 0.5beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";
// The compressor's output stream buffer: the file grows in large writes.
// The expander reads and writes whole buffers of its own and its streams
// keep none, which spares a copy of every byte.
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kUnbuffered = 0;

void print_usage() {
    con_printf(
        "%s - USO:\n"
        "Pressivo -e origine destinazione   (estrae un file)\n"
        "Pressivo -c origine destinazione   (comprime un file)\n"
        "\n"
        "Traduzione italiana: strumenti del gruppo di traduzione\n",
        kBanner);
}

// Prints the run's last line.  @return the exit status.
int finish_run(int result, const char* origine, const char* destinazione) {
    switch (result) {
    case kOk:
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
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
    con_printf("%s", kFailed);
    return 2;
}

// The destination is written beside its place and put there only when
// complete: a failed run leaves a file that was there as it was.
template <class Worker>
int run_job(const char* origine, const char* destinazione, size_t write_buffer, Worker worker) {
    const FileJob job = {origine, destinazione, JobOutput::kReplaceWhenDone, 2, kWriteFailed};
    // Outlives the stream, which run_file_job closes before it returns.
    std::unique_ptr<char[]> buffer(write_buffer == kUnbuffered ? nullptr : new (std::nothrow) char[write_buffer]);
    return run_file_job(
        job,
        [&](FILE* src, FILE* dst) {
            if (write_buffer == kUnbuffered) {
                setvbuf(src, nullptr, _IONBF, 0);
                setvbuf(dst, nullptr, _IONBF, 0);
            } else if (buffer) {
                setvbuf(dst, buffer.get(), _IOFBF, write_buffer);
            }
            const Report console = con_report();
            return worker(src, dst, &console);
        },
        [&](int result) { return finish_run(result, origine, destinazione); });
}

int run_expand(const char* origine, const char* destinazione) {
    return run_job(origine, destinazione, kUnbuffered,
                   [](FILE* s, FILE* d, const Report* r) { return VEST_estraiL62C(s, d, r); });
}

int run_compress(const char* origine, const char* destinazione) {
    return run_job(origine, destinazione, kWriteBuffer, VEST_comprimiL62C);
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    if (argc == 4 && plat_strcmpi(argv[1], "-e") == 0) return run_expand(argv[2], argv[3]);
    if (argc == 4 && plat_strcmpi(argv[1], "-c") == 0) return run_compress(argv[2], argv[3]);
    print_usage();
    return 1;
}
