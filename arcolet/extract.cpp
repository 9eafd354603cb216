#include "extract.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "afs_layout.h"
#include "member_type.h"
#include "platform.h"
#include "seek.h"
#include "vest/bytes.h"
#include "vest/destination.h"

namespace {

// Room for "4294967295.gbix.pvr" and its terminator.
constexpr size_t kNameSize = 32;

// Abandons the member being written: it must not stay half-written (a
// device in its place is only written to, never removed).
void discard(FILE* out, const std::string& path) {
    plat_fclose(out);
    plat_remove_output(path.c_str());
}

// Copies size bytes from the archive's current position into out.
int copy_member(FILE* archive, FILE* out, uint32_t size, const char* name, const std::string& path,
                const Report* report) {
    unsigned char buf[kCopyBufferSize];
    uint32_t left = size;
    while (left > 0) {
        size_t chunk = left > kCopyBufferSize - 1 ? kCopyBufferSize : left;
        if (fread(buf, 1, chunk, archive) != chunk) {
            discard(out, path);
            report_printf(report, "Impossibile leggere il file %s dall'archivio", name);
            return kExtractMemberReadError;
        }
        if (plat_fwrite(buf, 1, chunk, out) != chunk) {
            discard(out, path);
            report_printf(report, "Impossibile scrivere il file %s", name);
            return kExtractMemberWriteError;
        }
        left -= (uint32_t)chunk;
    }
    if (plat_fclose(out) != 0) {
        plat_remove_output(path.c_str());
        report_printf(report, "Impossibile scrivere il file %s", name);
        return kExtractMemberWriteError;
    }
    return kExtractOk;
}

}  // namespace

int VEST_estraiAFS(FILE* archive, const char* archive_path, const char* out_dir, MemberNames names,
                   const Report* report) {
    unsigned char field[kEntrySize];
    if (seek_to(archive, 0) != 0 || fread(field, 1, kMagicSize, archive) != kMagicSize)
        return kExtractHeaderReadError;
    if (memcmp(field, kAfsMagic, kMagicSize) != 0) return kExtractNotAnArchive;
    if (fread(field, 1, kFieldSize, archive) != kFieldSize) return kExtractHeaderReadError;
    const uint32_t count = read_le32(field);

    for (uint32_t i = 0; i < count; i++) {
        if (seek_to(archive, kTableOffset + (uint64_t)kEntrySize * i) != 0 ||
            fread(field, 1, kEntrySize, archive) != kEntrySize)
            return kExtractHeaderReadError;
        const uint32_t offset = read_le32(field);
        const uint32_t size = read_le32(field + kFieldSize);
        if (seek_to(archive, offset) != 0) return kExtractHeaderReadError;

        char name[kNameSize];
        if (names == MemberNames::kNumbersAndType) {
            // Read whatever the member's size: a member shorter than four
            // bytes takes its type from the bytes that follow it.
            unsigned char magic[kMagicSize];
            size_t got = fread(magic, 1, kMagicSize, archive);
            int type = afs_member_type(magic, got);
            if (seek_to(archive, offset) != 0) return kExtractHeaderReadError;
            snprintf(name, sizeof name, "%.2lu.%s", (unsigned long)i + 1, afs_suffix[type]);
        } else {
            snprintf(name, sizeof name, "%.2lu", (unsigned long)i + 1);
        }

        const std::string path = dest_path(out_dir, name);
        // Opening the member would empty the archive still being read.
        if (archive_path != nullptr && plat_same_file(archive_path, path.c_str())) {
            report_printf(report, "Il membro %s coincide con l'archivio %s", name, archive_path);
            return kExtractMemberIsArchive;
        }
        FILE* out = fopen(path.c_str(), "wb");
        if (out == nullptr) {
            report_printf(report, "Impossibile creare il file %s", name);
            return kExtractMemberCreateError;
        }
        report_printf(report, "%s -%8d byte\n", name, (int)to_signed32(size));
        int r = copy_member(archive, out, size, name, path, report);
        if (r != kExtractOk) return r;
    }
    return kExtractOk;
}
