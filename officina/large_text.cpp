#include "large_text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "parallel.h"
#include "platform.h"

namespace {

// Below this a part is not worth a thread.
const size_t kPart = 256u << 10;

}  // namespace

LargeText::~LargeText() { free(p_); }

void LargeText::clear() {
    free(p_);
    p_ = nullptr;
    n_ = 0;
}

std::string LargeText::load(const std::string& path, uint64_t max, Pool& pool) {
    clear();
    FILE* f = plat_open_input(plat_name_from_utf8(path).c_str());
    if (f == nullptr) return "Impossibile aprire il file " + path;
    const long long n = plat_file_length(f);
    std::string err;
    if (n < 0) err = "Impossibile leggere il file " + path;
    else if ((uint64_t)n > max || (uint64_t)n > SIZE_MAX) err = "Il file " + path + " supera la dimensione massima";
    else if (n > 0 && (p_ = static_cast<char*>(malloc((size_t)n))) == nullptr) err = "Errore nell'allocazione della memoria";
    if (err.empty()) {
        const size_t size = (size_t)n, parts = (size + kPart - 1) / kPart;
        std::atomic<bool> failed{false}, short_read{false};
        for_each_index(pool, parts, [&](size_t k) {
            const size_t from = k * kPart, want = size - from < kPart ? size - from : kPart;
            const long long got = plat_read_at(f, p_ + from, want, from);
            if (got < 0) failed = true;
            else if ((size_t)got != want) short_read = true;
        });
        char more;
        if (failed) err = "Impossibile leggere il file " + path;
        // A file that shrank or grew while it was read is no one text.
        else if (short_read || plat_read_at(f, &more, 1, size) != 0) err = "Il file " + path + " è cambiato durante la lettura";
    }
    fclose(f);
    if (err.empty()) n_ = (size_t)n;
    else clear();
    return err;
}
