// Generated game files for the workbench's tests and benchmark: AFS archives
// in the layouts other games use, scripts, L62C files.
#ifndef OFFICINA_TREE_MAKER_H
#define OFFICINA_TREE_MAKER_H

#include <cstdint>
#include <string>
#include <vector>

namespace ot {

using Bytes = std::vector<unsigned char>;

struct AfsShape {
    uint64_t header = 2048;  // offset of the first member
    uint64_t align = 2048;   // members begin on multiples of it (1: packed tight)
    enum Names { kNoNames, kAfterTable, kHeaderEnd } names = kNoNames;
};

// An archive of these members; with names, a name table (48 bytes per
// member: name, date, size) after the last member.
Bytes make_afs(const std::vector<Bytes>& members, const AfsShape& shape, const std::vector<std::string>& names = {});

// The sample scene's script file.
Bytes sample_script();
// The L62C file of these bytes.
Bytes compress(const Bytes& plain);
Bytes random_bytes(size_t n, uint32_t seed);

// A texture: GBIX block (when gbix), PVRT header, data.
Bytes make_texture(uint8_t pixel_format, uint8_t data_format, uint16_t w, uint16_t h, const Bytes& data, bool gbix);
// A PVMH pack in the game's fixed slots of 6176 bytes, 6160-byte textures.
Bytes make_pvmh(const std::vector<Bytes>& textures, const std::vector<std::string>& names);

void write_file(const std::string& path, const Bytes& b);
Bytes read_file(const std::string& path);

}  // namespace ot

#endif
