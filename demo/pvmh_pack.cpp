#include "pvmh_pack.h"

#include "pvmh_table.h"

namespace demo {

namespace {

constexpr size_t kDataAlignment = 32;
constexpr uint16_t kFlags = 0x000F;
constexpr size_t kSlotEnd = kPvmhSlotSize - kPvmhTextureSize;

}  // namespace

Bytes makePvmh(const std::vector<PackedTexture>& textures) {
    const size_t n = textures.size();
    // Two bytes to spare after the table, as the game's packs keep them.
    const size_t data = (pvmh_table_end(n) + 2 + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
    Bytes pack(data, 0);
    pack[0] = 'P', pack[1] = 'V', pack[2] = 'M', pack[3] = 'H';
    putLe32(&pack[4], uint32_t(data - 8));
    putLe16(&pack[8], kFlags);
    putLe32(&pack[kPvmhCountOffset], uint32_t(n));
    for (size_t i = 0; i < n; i++) {
        uint8_t* e = &pack[pvmh_name_place(i)];
        for (size_t k = 0; k < textures[i].name.size() && k < kPvmhNameSize; k++) e[k] = uint8_t(textures[i].name[k]);
        putLe16(e + kPvmhNameSize, uint16_t(textures[i].texture.size() > 9 ? textures[i].texture[8] | textures[i].texture[9] << 8 : 0));
        putLe32(e + kPvmhNameSize + 2, uint32_t(0x1000 + i));
    }
    for (size_t i = 0; i < n; i++) {
        Bytes slot = textures[i].texture;
        slot.resize(kPvmhTextureSize, 0);
        for (size_t k = 0; k < kSlotEnd; k++) slot.push_back(uint8_t(0xA0 + i + k));
        pack.insert(pack.end(), slot.begin(), slot.end());
    }
    return pack;
}

}  // namespace demo
