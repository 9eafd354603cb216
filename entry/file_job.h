// The sequence of every program that turns one source file into one
// destination file, written once: open the source, refuse a destination
// that is the source, open the destination, run the worker, close both, and
// keep the result only when everything succeeded.
#ifndef VEST_ENTRY_FILE_JOB_H
#define VEST_ENTRY_FILE_JOB_H

#include <cstdio>

#include "platform.h"

enum class JobOutput {
    kReplaceWhenDone,  // beside its place, put there on success (a failure leaves the old file)
    kWriteInPlace,     // created or truncated at once; a failure leaves what was written
};

struct FileJob {
    const char* source;
    const char* dest;
    JobOutput output;
    int open_failed_status;  // the exit status when a file cannot be opened
    int write_failed;        // the worker result that stands for a failed write
};

// worker(FILE* src, FILE* dst) returns 0 on success or a result code of the
// tool; finish(int result) prints the run's last line and returns the exit
// status.  The opening failures are printed here, the same for every tool.
template <class Worker, class Finish>
int run_file_job(const FileJob& job, Worker worker, Finish finish) {
    FILE* src = plat_open_input(job.source);
    if (src == nullptr) {
        con_printf("Impossibile aprire %s\n", job.source);
        return job.open_failed_status;
    }
    if (plat_same_path(job.source, job.dest)) {
        // Writing the destination would replace or empty the source.
        con_printf("La destinazione %s coincide con l'origine - Operazione non riuscita\n", job.dest);
        fclose(src);
        return job.open_failed_status;
    }
    PlatOutput out;
    FILE* dst = job.output == JobOutput::kReplaceWhenDone ? plat_output_open(&out, job.dest) : fopen(job.dest, "wb");
    if (dst == nullptr) {
        con_printf("Impossibile aprire %s\n", job.dest);
        fclose(src);
        return job.open_failed_status;
    }
    int result = worker(src, dst);
    fclose(src);
    // The output counts as written only once it has reached its place.
    if (job.output == JobOutput::kReplaceWhenDone) {
        if (result != 0) plat_output_abandon(&out);
        else if (plat_output_commit(&out) != 0) result = job.write_failed;
    } else if (plat_fclose(dst) != 0 && result == 0) {
        result = job.write_failed;
    }
    return finish(result);
}

#endif
