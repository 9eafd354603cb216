#include "pvmh_extract.h"

#include <cstdint>
#include <cstring>

#include "entry_name.h"
#include "platform.h"

namespace {

constexpr char kMagic[4] = {'P', 'V', 'M', 'H'};
constexpr size_t kHeadSize = 8;           // magic and header length H
constexpr size_t kHeaderLengthOffset = 4;
constexpr long long kCountOffset = 10;
constexpr long long kNameTableOffset = 14;
constexpr long long kEntrySize = 38;
constexpr size_t kNameSize = 28;
constexpr long long kDataAreaBase = 8;    // the data area begins at 8 + H
constexpr long long kSlotSize = 6176;
constexpr size_t kTextureSize = 6160;     // the rest of each slot is never extracted

uint32_t readLe32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Offsets are computed in 64 bits.  A position past the end of the pack goes
// to the end instead: a read there comes up short just as it would further
// out, and the position fits the stream's offsets on every system.
bool seekTo(FILE* f, long long offset, long long packLength) {
    if (offset < 0) return false;
    if (offset > packLength) offset = packLength;
    return fseek(f, (long)offset, SEEK_SET) == 0;
}

void say(ReportFn report, const char* fmt, const char* name) {
    if (report != nullptr) report(fmt, name);
}

// Extracts texture i: slot at dataArea + 6176·i, file `name`.
int extractTexture(FILE* pack, long long packLength, long long dataArea, long long i, const char* name,
                   ReportFn report) {
    if (!seekTo(pack, dataArea + kSlotSize * i, packLength)) return kPvmhReadFailed;
    if (!isPlainFileName(name)) {
        say(report, "Impossibile creare il file %s", name);
        return kPvmhCannotCreate;
    }
    FILE* out = fopen(name, "wb");
    if (out == nullptr) {
        say(report, "Impossibile creare il file %s", name);
        return kPvmhCannotCreate;
    }
    unsigned char texture[kTextureSize];
    if (fread(texture, 1, kTextureSize, pack) != kTextureSize) {
        fclose(out);
        plat_remove_output(name);
        say(report, "Impossibile leggere il file %s dall'archivio", name);
        return kPvmhTextureIncomplete;
    }
    bool written = plat_fwrite(texture, 1, kTextureSize, out) == kTextureSize;
    // The file only counts as written once it has been flushed and closed.
    if (plat_fclose(out) != 0) written = false;
    if (!written) {
        plat_remove_output(name);
        say(report, "Impossibile scrivere il file %s", name);
        return kPvmhCannotWrite;
    }
    say(report, "%s\n", name);
    return kPvmhOk;
}

}  // namespace

int VEST_estraiPVMH(FILE* pack, ReportFn report) {
    if (fseek(pack, 0, SEEK_END) != 0) return kPvmhReadFailed;
    long long packLength = ftell(pack);
    if (packLength < 0) return kPvmhReadFailed;

    unsigned char head[kHeadSize];
    if (!seekTo(pack, 0, packLength) || fread(head, 1, kHeadSize, pack) != kHeadSize) return kPvmhReadFailed;
    if (memcmp(head, kMagic, sizeof kMagic) != 0) return kPvmhNotAPack;
    long long dataArea = kDataAreaBase + readLe32(head + kHeaderLengthOffset);

    unsigned char countBytes[4];
    if (!seekTo(pack, kCountOffset, packLength) || fread(countBytes, 1, 4, pack) != 4) return kPvmhReadFailed;
    int32_t count = (int32_t)readLe32(countBytes);

    // Bound the loop by the pack itself: texture `fits` is the first whose
    // slot is not wholly there, so no run goes further than that entry,
    // where it fails exactly as a count without bound would.
    long long fits = packLength >= dataArea + (long long)kTextureSize
                         ? (packLength - dataArea - (long long)kTextureSize) / kSlotSize + 1
                         : 0;
    long long entries = count < fits + 1 ? count : fits + 1;

    for (long long i = 0; i < entries; i++) {
        char name[kNameSize + 1];
        if (!seekTo(pack, kNameTableOffset + kEntrySize * i, packLength) ||
            fread(name, 1, kNameSize, pack) != kNameSize)
            return kPvmhReadFailed;
        name[kNameSize] = '\0';  // a name of all 28 characters has no NUL of its own
        int result = extractTexture(pack, packLength, dataArea, i, name, report);
        if (result != kPvmhOk) return result;
    }
    return kPvmhOk;
}
