#include "extract.h"

#include <cstdint>
#include <cstring>

#include "afs_layout.h"
#include "member_type.h"
#include "platform.h"
#include "result.h"
#include "seek.h"

namespace {

// Room for "4294967295.gbix.pvr" and its terminator.
constexpr size_t kNameSize = 32;

// The size as the progress line shows it: the 32-bit field read as signed.
int asSigned32(uint32_t v) { return v <= (uint32_t)INT32_MAX ? (int)v : (int)((int64_t)v - 0x100000000LL); }

// Abandons the member being written: it must not stay half-written (a
// device in its place is only written to, never removed).
void discard(FILE* out, const char* name) {
    plat_fclose(out);
    plat_remove_output(name);
}

// Copies size bytes from the archive's current position into out.
int copyMember(FILE* archive, FILE* out, uint32_t size, const char* name, ReportFn report) {
    unsigned char buf[kCopyBufferSize];
    uint32_t left = size;
    while (left > 0) {
        size_t chunk = left > kCopyBufferSize - 1 ? kCopyBufferSize : left;
        if (fread(buf, 1, chunk, archive) != chunk) {
            discard(out, name);
            if (report) report("Impossibile leggere il file %s dall'archivio", name);
            return kAfsMemberReadError;
        }
        if (plat_fwrite(buf, 1, chunk, out) != chunk) {
            discard(out, name);
            if (report) report("Impossibile scrivere il file %s", name);
            return kAfsMemberWriteError;
        }
        left -= (uint32_t)chunk;
    }
    if (plat_fclose(out) != 0) {
        plat_remove_output(name);
        if (report) report("Impossibile scrivere il file %s", name);
        return kAfsMemberWriteError;
    }
    return kAfsOk;
}

}  // namespace

int VEST_estraiAFS(FILE* archive, ReportFn report, int with_suffix) {
    unsigned char field[kEntrySize];
    if (seekTo(archive, 0) != 0 || fread(field, 1, kMagicSize, archive) != kMagicSize) return kAfsHeaderReadError;
    if (memcmp(field, kAfsMagic, kMagicSize) != 0) return kAfsNotAnArchive;
    if (fread(field, 1, kFieldSize, archive) != kFieldSize) return kAfsHeaderReadError;
    const uint32_t count = readLe32(field);

    for (uint32_t i = 0; i < count; i++) {
        if (seekTo(archive, kTableOffset + (uint64_t)kEntrySize * i) != 0 ||
            fread(field, 1, kEntrySize, archive) != kEntrySize)
            return kAfsHeaderReadError;
        const uint32_t offset = readLe32(field);
        const uint32_t size = readLe32(field + kFieldSize);
        if (seekTo(archive, offset) != 0) return kAfsHeaderReadError;

        char name[kNameSize];
        if (with_suffix) {
            // Read whatever the member's size: a member shorter than four
            // bytes takes its type from the bytes that follow it.
            unsigned char magic[kMagicSize];
            size_t got = fread(magic, 1, kMagicSize, archive);
            int type = afs_member_type(magic, got);
            if (seekTo(archive, offset) != 0) return kAfsHeaderReadError;
            snprintf(name, sizeof name, "%.2lu.%s", (unsigned long)i + 1, afs_suffix[type]);
        } else {
            snprintf(name, sizeof name, "%.2lu", (unsigned long)i + 1);
        }

        FILE* out = fopen(name, "wb");
        if (out == nullptr) {
            if (report) report("Impossibile creare il file %s", name);
            return kAfsMemberCreateError;
        }
        if (report) report("%s -%8d byte\n", name, asSigned32(size));
        int r = copyMember(archive, out, size, name, report);
        if (r != kAfsOk) return r;
    }
    return kAfsOk;
}
