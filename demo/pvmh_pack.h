// The sample's PVMH pack: named VQ textures in the game's fixed slots.
#ifndef VEST_DEMO_PVMH_PACK_H
#define VEST_DEMO_PVMH_PACK_H

#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

struct PackedTexture {
    std::string name;  // at most 28 characters
    Bytes texture;     // 6160 bytes
};

// Magic, header length H, flags, count, 38-byte entries (name, then format
// and index fields), the data area from 8 + H, one slot of 6176 bytes per
// texture.  The 16 bytes after each texture hold the slot's number, so that
// a rebuild that rewrote them shows.
Bytes makePvmh(const std::vector<PackedTexture>& textures);

}  // namespace demo

#endif
