// The sample game: a folder of game files made from scratch, always the
// same bytes.  Archives of the shapes real games use (a name table, one
// archive inside another, more than 255 members behind a large header
// block), L62C-compressed scenes inside each, textures of three formats, a
// PVMH pack and both fonts.
#ifndef VEST_DEMO_GAME_TREE_H
#define VEST_DEMO_GAME_TREE_H

#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

// Files of the tree, relative to its folder.
constexpr const char* kEventsArchive = "scene/events.afs";  // named members: gate.l62c, items.bin, emblem.pvr
constexpr const char* kWorldArchive = "data/world.afs";     // village texture, the inner archive, other data
constexpr const char* kVoicesArchive = "data/voices.afs";   // 300 members, the inn scene among them
constexpr const char* kIconPack = "tex/icons.pvm";
constexpr const char* kSmallFontFile = "font/eng24.fnt";
constexpr const char* kLargeFontFile = "font/24.fnt";

// Member numbers (from 0) of what the road edits.
constexpr size_t kGateMember = 0;     // in events.afs
constexpr size_t kVillageMember = 0;  // in world.afs
constexpr size_t kInnerMember = 1;    // in world.afs: the inner archive
constexpr size_t kForestMember = 0;   // in the inner archive
constexpr size_t kInnMember = 150;    // in voices.afs
constexpr size_t kVoicesCount = 300;
constexpr size_t kVoicesHeaderBlock = 8192;
constexpr size_t kEmptyVoice = 7;  // a member of no bytes

struct GameFile {
    std::string path;
    Bytes bytes;
};

// The scene script files before compression, by scene name ("gate",
// "forest", "inn"); empty when the scene cannot be built.
Bytes sceneScript(const std::string& scene);

// Every file of the tree.  @return false when a part could not be made.
bool makeGameTree(std::vector<GameFile>& files);

// Writes the files under `dir` (created as needed).  @return false when a
// file could not be written.
bool writeGameTree(const std::string& dir, const std::vector<GameFile>& files);

}  // namespace demo

#endif
