// Fendola: cuts a file of concatenated resources into part files.
#include "destination.h"
#include "platform.h"
#include "result.h"
#include "split.h"

namespace {

const char kBanner[] = "Vestria 2 file splitter 0.2beta by Quon";
const char kFailed[] = " - Operazione non riuscita\n";

int print_usage() {
    con_printf("%s - USO:\n", kBanner);
    con_printf("Fendola -e origine [destinazione]   splitta un archivio (header based)\n");
    con_printf("Fendola -r origine [destinazione]   splitta un archivio (header + ricerca)\n");
    con_printf("\n");
    con_printf("Traduzione italiana: strumenti del gruppo di traduzione\n");
    return 1;
}

// The worker has printed the message of a failure; this completes its line.
int finish_run(int result) {
    if (result == kSplitOk) {
        con_printf("%s - Operazione riuscita\n", kBanner);
        return 0;
    }
    con_printf("%s", kFailed);
    return 2;
}

int run_split(const char* input, const char* destination, SplitSearch search) {
    FILE* in = open_input_and_destination(input, destination);
    if (in == nullptr) return 2;
    const Report console = con_report();
    int r = VEST_splitta(in, input, destination != nullptr ? destination : "", search, &console);
    fclose(in);
    return finish_run(r);
}

}  // namespace

int main(int argc, char** argv) {
    plat_expand_args(&argc, &argv);
    const int args = argc - 1;
    if (args < 2 || args > 3) return print_usage();
    SplitSearch search;
    if (plat_strcmpi(argv[1], "-e") == 0)
        search = SplitSearch::kHeadersOnly;
    else if (plat_strcmpi(argv[1], "-r") == 0)
        search = SplitSearch::kSearchUnknown;
    else
        return print_usage();
    return run_split(argv[2], args == 3 ? argv[3] : nullptr, search);
}
