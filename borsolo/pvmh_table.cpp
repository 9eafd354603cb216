#include "pvmh_table.h"

#include <cstring>

#include "vest/bytes.h"

namespace {

constexpr char kMagic[4] = {'P', 'V', 'M', 'H'};
constexpr size_t kHeaderLengthOffset = 4;
constexpr uint64_t kDataAreaBase = 8;
constexpr uint64_t kTableOffset = 12;
constexpr uint64_t kEntrySize = 38;
constexpr uint64_t kNameInEntry = 2;
constexpr size_t kCountSize = 4;

}  // namespace

bool pvmh_has_magic(const unsigned char* head) { return memcmp(head, kMagic, sizeof kMagic) == 0; }
uint64_t pvmh_data_start(const unsigned char* head) { return kDataAreaBase + read_le32(head + kHeaderLengthOffset); }

uint64_t pvmh_name_place(uint64_t i) { return kTableOffset + kEntrySize * i + kNameInEntry; }
uint64_t pvmh_table_end(uint64_t count) { return kTableOffset + kEntrySize * count; }

std::string pvmh_name(const unsigned char* p) {
    size_t len = 0;
    while (len < kPvmhNameSize && p[len] != 0) len++;
    return std::string((const char*)p, len);
}

PvmhTableRead pvmh_read_table(const unsigned char* pack, size_t n, PvmhTable* out) {
    *out = PvmhTable();
    if (pack == nullptr || n < kPvmhCountOffset + kCountSize || !pvmh_has_magic(pack)) return PvmhTableRead::kNotAPack;
    const uint64_t data = pvmh_data_start(pack);
    if (data > n) return PvmhTableRead::kHeaderPastFile;
    out->data_start = data;
    const uint64_t room = data >= kTableOffset ? (data - kTableOffset) / kEntrySize : 0;
    const int32_t wide = to_signed32(read_le32(pack + kPvmhCountOffset));
    uint64_t count = wide <= 0 ? 0 : (uint64_t)wide;
    if (count > room) count = read_le16(pack + kPvmhCountOffset);
    out->count = count;
    if (count > room) return PvmhTableRead::kTableTooLong;
    out->names.resize(count);
    for (uint64_t i = 0; i < count; i++) out->names[i] = pvmh_name(pack + pvmh_name_place(i));
    return PvmhTableRead::kOk;
}
