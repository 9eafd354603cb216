#include "pvmh_extract.h"

#include <cstdint>
#include <string>

#include "destination.h"
#include "entry_name.h"
#include "platform.h"
#include "pvmh_table.h"
#include "vest/bytes.h"

namespace {

// Offsets are computed in 64 bits.  A position past the end of the pack goes
// to the end instead: a read there comes up short just as it would further
// out, and the position fits the stream's offsets on every system.
bool seek_to(FILE* f, long long offset, long long pack_length) {
    if (offset < 0) return false;
    if (offset > pack_length) offset = pack_length;
    return plat_seek64(f, (unsigned long long)offset) == 0;
}

// Extracts texture i: slot at data_area + 6176·i, file `name` in out_dir.
int extract_texture(FILE* pack, long long pack_length, long long data_area, long long i, const char* name,
                    const char* pack_path, const char* out_dir, const Report* report) {
    if (!seek_to(pack, data_area + kPvmhSlotSize * i, pack_length)) return kPvmhReadFailed;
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
    unsigned char texture[kPvmhTextureSize];
    if (fread(texture, 1, kPvmhTextureSize, pack) != kPvmhTextureSize) {
        plat_output_abandon(&out);
        report_printf(report, "Impossibile leggere il file %s dall'archivio", name);
        return kPvmhTextureIncomplete;
    }
    if (plat_fwrite(texture, 1, kPvmhTextureSize, out.f) != kPvmhTextureSize) {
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
    const long long pack_length = plat_seek_end(pack);
    if (pack_length < 0) return kPvmhReadFailed;

    unsigned char head[kPvmhHeadSize];
    if (!seek_to(pack, 0, pack_length) || fread(head, 1, kPvmhHeadSize, pack) != kPvmhHeadSize) return kPvmhReadFailed;
    if (!pvmh_has_magic(head)) return kPvmhNotAPack;
    const long long data_area = (long long)pvmh_data_start(head);

    unsigned char count_bytes[4];
    if (!seek_to(pack, kPvmhCountOffset, pack_length) || fread(count_bytes, 1, 4, pack) != 4) return kPvmhReadFailed;
    int32_t count = to_signed32(read_le32(count_bytes));

    // Bound the loop by the pack itself: texture `fits` is the first whose
    // slot is not wholly there, so no run goes further than that entry,
    // where it fails exactly as a count without bound would.
    long long fits = pack_length >= data_area + (long long)kPvmhTextureSize
                         ? (pack_length - data_area - (long long)kPvmhTextureSize) / kPvmhSlotSize + 1
                         : 0;
    long long entries = count < fits + 1 ? count : fits + 1;

    for (long long i = 0; i < entries; i++) {
        unsigned char field[kPvmhNameSize];
        if (!seek_to(pack, (long long)pvmh_name_place((uint64_t)i), pack_length) ||
            fread(field, 1, kPvmhNameSize, pack) != kPvmhNameSize)
            return kPvmhReadFailed;
        const std::string name = pvmh_name(field);
        int result = extract_texture(pack, pack_length, data_area, i, name.c_str(), pack_path, out_dir, report);
        if (result != kPvmhOk) return result;
    }
    return kPvmhOk;
}
