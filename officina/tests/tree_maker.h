// Generated game files for the workbench's tests and benchmark: scripts,
// L62C files; AFS archives, textures and PVMH packs from testsupport.
#ifndef OFFICINA_TREE_MAKER_H
#define OFFICINA_TREE_MAKER_H

#include <cstdint>
#include <string>
#include <vector>

#include "game_files.h"

namespace ot {

using Bytes = vt::GameBytes;
using vt::AfsShape;
using vt::make_afs;
using vt::make_pvmh;
using vt::PvmhShape;
using vt::make_texture;

// The sample scene's script file.
Bytes sample_script();
// The L62C file of these bytes.
Bytes compress(const Bytes& plain);
Bytes random_bytes(size_t n, uint32_t seed);

void write_file(const std::string& path, const Bytes& b);
Bytes read_file(const std::string& path);

}  // namespace ot

#endif
