#include "pvmh_extract.h"

#include <cstdint>
#include <cstring>

#include "entry_name.h"
#include "platform.h"
#include "vest/bytes.h"
#include "vest/destination.h"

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

// Offsets are computed in 64 bits.  A position past the end of the pack goes
// to the end instead: a read there comes up short just as it would further
// out, and the position fits the stream's offsets on every system.
bool seek_to(FILE* f, long long offset, long long pack_length) {
    if (offset < 0) return false;
    if (offset > pack_length) offset = pack_length;
    return fseek(f, (long)offset, SEEK_SET) == 0;
}

// Extracts texture i: slot at data_area + 6176·i, file `name` in out_dir.
int extract_texture(FILE* pack, long long pack_length, long long data_area, long long i, const char* name,
                    const char* pack_path, const char* out_dir, const Report* report) {
    if (!seek_to(pack, data_area + kSlotSize * i, pack_length)) return kPvmhReadFailed;
    if (!is_plain_file_name(name)) {
        report_printf(report, "Impossibile creare il file %s", name);
        return kPvmhCannotCreate;
    }
    // Written beside its place and put there once complete, so that a
    // failure leaves a file of that name as it was.
    PlatOutput out;
    const MemberOpen opened = open_member(&out, out_dir, name, pack_path);
    if (opened == MemberOpen::kIsInput) {
        report_printf(report, "La texture %s coincide con l'archivio %s", name, pack_path);
        return kPvmhTextureIsPack;
    }
    if (opened == MemberOpen::kCannotCreate) {
        report_printf(report, "Impossibile creare il file %s", name);
        return kPvmhCannotCreate;
    }
    unsigned char texture[kTextureSize];
    if (fread(texture, 1, kTextureSize, pack) != kTextureSize) {
        plat_output_abandon(&out);
        report_printf(report, "Impossibile leggere il file %s dall'archivio", name);
        return kPvmhTextureIncomplete;
    }
    if (plat_fwrite(texture, 1, kTextureSize, out.f) != kTextureSize) {
        plat_output_abandon(&out);
        report_printf(report, "Impossibile scrivere il file %s", name);
        return kPvmhCannotWrite;
    }
    if (plat_output_commit(&out) != 0) {
        report_printf(report, "Impossibile scrivere il file %s", name);
        return kPvmhCannotWrite;
    }
    report_printf(report, "%s\n", name);
    return kPvmhOk;
}

}  // namespace

int VEST_estraiPVMH(FILE* pack, const char* pack_path, const char* out_dir, const Report* report) {
    if (fseek(pack, 0, SEEK_END) != 0) return kPvmhReadFailed;
    long long pack_length = ftell(pack);
    if (pack_length < 0) return kPvmhReadFailed;

    unsigned char head[kHeadSize];
    if (!seek_to(pack, 0, pack_length) || fread(head, 1, kHeadSize, pack) != kHeadSize) return kPvmhReadFailed;
    if (memcmp(head, kMagic, sizeof kMagic) != 0) return kPvmhNotAPack;
    long long data_area = kDataAreaBase + read_le32(head + kHeaderLengthOffset);

    unsigned char count_bytes[4];
    if (!seek_to(pack, kCountOffset, pack_length) || fread(count_bytes, 1, 4, pack) != 4) return kPvmhReadFailed;
    int32_t count = to_signed32(read_le32(count_bytes));

    // Bound the loop by the pack itself: texture `fits` is the first whose
    // slot is not wholly there, so no run goes further than that entry,
    // where it fails exactly as a count without bound would.
    long long fits = pack_length >= data_area + (long long)kTextureSize
                         ? (pack_length - data_area - (long long)kTextureSize) / kSlotSize + 1
                         : 0;
    long long entries = count < fits + 1 ? count : fits + 1;

    for (long long i = 0; i < entries; i++) {
        char name[kNameSize + 1];
        if (!seek_to(pack, kNameTableOffset + kEntrySize * i, pack_length) ||
            fread(name, 1, kNameSize, pack) != kNameSize)
            return kPvmhReadFailed;
        name[kNameSize] = '\0';  // a name of all 28 characters has no NUL of its own
        int result = extract_texture(pack, pack_length, data_area, i, name, pack_path, out_dir, report);
        if (result != kPvmhOk) return result;
    }
    return kPvmhOk;
}
