// Input bytes through both split modes, inside a private directory.  The
// parts of a header-based split, put back together, are the input less at
// most three trailing bytes; a search split gives the same bytes; the spans
// computed in memory are the parts written.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "part_spans.h"
#include "split.h"

namespace {

// Removes the part files of the last split.
void clear_parts() {
    DIR* d = opendir(".");
    if (d == nullptr) abort();
    while (struct dirent* e = readdir(d))
        if (strncmp(e->d_name, "part.", 5) == 0) unlink(e->d_name);
    closedir(d);
}

// The parts in order, joined, as far as they are numbered without a gap.
std::string joined_parts() {
    std::string all;
    for (int k = 1;; k++) {
        char name[32];
        snprintf(name, sizeof name, "part.%.3d", k);
        FILE* f = fopen(name, "rb");
        if (f == nullptr) return all;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
        fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    vt::InScratch scratch("fendola");
    vt::write_bytes("in", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int search = 0; search < 2; search++) {
        FILE* in = fopen("in", "rb");
        if (in == nullptr) abort();
        int r = VEST_splitta(in, "in", "", search ? SplitSearch::kSearchUnknown : SplitSearch::kHeadersOnly, nullptr);
        fclose(in);
        std::string joined = joined_parts();
        std::vector<PartSpan> spans;
        if (fendola_part_spans(data, size, search, &spans) != r) abort();
        std::string from_spans;
        for (const PartSpan& p : spans) from_spans += input.substr(p.offset, p.size);
        if (from_spans != joined) abort();
        if (r == 0) {
            // Only up to three trailing bytes may be dropped.
            if (joined.size() > size || size - joined.size() > 3 || input.compare(0, joined.size(), joined) != 0)
                abort();
        } else if (r != 1) {
            abort();  // nothing here can fail to create or write
        } else if (joined.size() > size || input.compare(0, joined.size(), joined) != 0) {
            abort();  // what was written is still the input's bytes, in order
        }
        clear_parts();
    }
    return 0;
}
