#include "split.h"

#include <cstdint>
#include <string>

#include "copy_part.h"
#include "destination.h"
#include "part_plan.h"
#include "platform.h"

namespace {

// Room for "part." and any part number.
constexpr size_t kNameSize = 32;

// Measures the input and goes back to its start.
int64_t input_length(FILE* in) {
    const long long end = plat_seek_end(in);
    if (end < 0 || plat_seek64(in, 0) != 0) return -1;
    return end;
}

// Writes the planned part: its header bytes, then its body.
int write_part(ByteSource* src, uint64_t pos, const PartPlan& plan, FILE* part) {
    const uint64_t header = plan.size < plan.header ? plan.size : plan.header;
    int r = VEST_copiaParte(src, pos, header, part);
    if (r == kSplitOk) r = VEST_copiaParte(src, pos + header, plan.size - header, part);
    return r != kSplitOk ? r : plan.result;
}

}  // namespace

int VEST_splitta(FILE* in, const char* in_path, const char* out_dir, SplitSearch search, const Report* report) {
    const int64_t total = input_length(in);
    if (total < 0) {
        report_printf(report, "Errore di lettura nell'archivio");
        return kSplitReadError;
    }
    FileSource src(in);
    if (!src.ok()) {
        report_printf(report, "Errore nell'allocazione della memoria");
        return kSplitNoMemory;
    }
    return walk_parts(&src, (uint64_t)total, search, [&](unsigned long k, uint64_t pos, const PartPlan& plan) {
        if (plan.kind == PartKind::kNone) {
            report_printf(report, "Errore di lettura nell'archivio");
            return (int)kSplitReadError;
        }
        char name[kNameSize];
        snprintf(name, sizeof name, "part.%.3lu", k);
        const std::string path = dest_path(out_dir, name);
        if (in_path != nullptr && plat_same_path(in_path, path.c_str())) {
            report_printf(report, "La parte %s coincide con l'origine %s", name, in_path);
            return (int)kSplitPartIsInput;
        }
        FILE* part = fopen(path.c_str(), "wb");
        if (part == nullptr) {
            report_printf(report, "Impossibile creare il file %s", name);
            return (int)kSplitCreateError;
        }
        // The bytes come in large blocks already: a stream buffer would
        // only copy them once more.
        setvbuf(part, nullptr, _IONBF, 0);
        if (plan.kind == PartKind::kUnknown) report_printf(report, "%s TIPO SCONOSCIUTO\n", name);
        const int reserved = plat_reserve(part, plan.size);  // never more than the input holds
        int r = write_part(&src, pos, plan, part);
        if (reserved) plat_trim_reserve(part);
        if (plat_fclose(part) != 0 && r == kSplitOk) r = kSplitWriteError;
        // A failed part write has no message of its own.
        if (r == kSplitReadError) report_printf(report, "Errore di lettura nell'archivio");
        if (r == kSplitWriteError) report_printf(report, "Impossibile leggere il file %s dall'archivio", name);
        return r;
    });
}
