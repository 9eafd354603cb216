#include "extract.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "afs_layout.h"
#include "afs_table.h"
#include "destination.h"
#include "member_type.h"
#include "platform.h"
#include "seek.h"
#include "vest/bytes.h"

namespace {

// Room for "4294967295.gbix.pvr" and its terminator.
constexpr size_t kNameSize = 32;

// Copies size bytes from the archive's current position into the member,
// a block at a time, and puts the member in place.  A member that cannot
// be read or written whole is abandoned: a file that was there keeps its
// bytes.  A device in its place is only written to: a short read writes
// the whole chunks before the missing bytes, as a chunk-by-chunk copy does.
// there: the archive's bytes from the member's offset on.
int copy_member(FILE* archive, PlatOutput* out, uint32_t size, uint64_t there, unsigned char* buf, const char* name,
                const Report* report) {
    // Room for what the archive holds of it: a size that lies takes no
    // more of the disk than the archive could fill.
    const int reserved = plat_reserve(out->f, size < there ? size : there);
    uint32_t left = size;
    while (left > 0) {
        const size_t want = left < kMemberBlockSize ? left : kMemberBlockSize;
        const size_t got = fread(buf, 1, want, archive);
        const size_t whole = got == want ? got : got / kCopyBufferSize * kCopyBufferSize;
        if (whole > 0 && plat_fwrite(buf, 1, whole, out->f) != whole) {
            plat_output_abandon(out);
            report_printf(report, "Impossibile scrivere il file %s", name);
            return kExtractMemberWriteError;
        }
        if (got != want) {
            plat_output_abandon(out);
            report_printf(report, "Impossibile leggere il file %s dall'archivio", name);
            return kExtractMemberReadError;
        }
        left -= (uint32_t)want;
    }
    if (reserved) plat_trim_reserve(out->f);
    if (plat_output_commit(out) != 0) {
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
    if (!afs_has_magic(field, kMagicSize)) return kExtractNotAnArchive;
    if (fread(field + kCountOffset, 1, kFieldSize, archive) != kFieldSize) return kExtractHeaderReadError;
    const uint32_t count = afs_count(field);
    std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[kMemberBlockSize]);
    if (buf == nullptr) return kExtractNoMemory;
    const long long archive_length = plat_file_length(archive);

    for (uint32_t i = 0; i < count; i++) {
        if (seek_to(archive, afs_entry_place(i)) != 0 || fread(field, 1, kEntrySize, archive) != kEntrySize)
            return kExtractHeaderReadError;
        const AfsEntry entry = afs_read_entry(field);
        const uint32_t offset = entry.offset;
        const uint32_t size = entry.size;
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

        PlatOutput out;
        const MemberOpen opened = open_member(&out, out_dir, name, archive_path);
        if (opened == MemberOpen::kIsInput) {
            report_printf(report, "Il membro %s coincide con l'archivio %s", name, archive_path);
            return kExtractMemberIsArchive;
        }
        if (opened == MemberOpen::kCannotCreate) {
            report_printf(report, "Impossibile creare il file %s", name);
            return kExtractMemberCreateError;
        }
        report_printf(report, "%s -%8d byte\n", name, (int)to_signed32(size));
        const uint64_t there = archive_length > (long long)offset ? (uint64_t)(archive_length - offset) : 0;
        int r = copy_member(archive, &out, size, there, buf.get(), name, report);
        if (r != kExtractOk) return r;
    }
    return kExtractOk;
}
