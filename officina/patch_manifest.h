// The manifest of a patch (officina-patch.json): every file of the
// translated game, how it is made from the player's copy, and the sums of
// the file before and after.
#ifndef OFFICINA_PATCH_MANIFEST_H
#define OFFICINA_PATCH_MANIFEST_H

#include <string>
#include <vector>

#include "file_sum.h"

extern const char* const kPatchManifestName;  // "officina-patch.json"
extern const char* const kPatchPageName;      // "LEGGIMI.txt", the players' page
extern const char* const kDeltaSuffix;        // ".xdelta"
constexpr uint64_t kMaxPatchManifest = 64u << 20;
constexpr size_t kMaxPatchFiles = 200000;

enum class PatchAction {
    kSame,   // copied from the player's copy
    kDelta,  // made from the player's copy by PATH.xdelta
    kWhole,  // new in the translation: PATH in the patch as it is
};

struct PatchEntry {
    std::string path;  // below the game folder, "/" between folders
    PatchAction action = PatchAction::kSame;
    FileSum source;  // the player's file (not for kWhole)
    FileSum result;  // the translated file
};

struct PatchManifest {
    std::vector<PatchEntry> files;
    std::vector<std::string> empty_folders;  // of the translated game
};

// Where the entry's bytes lie in the patch: PATH.xdelta, PATH, or nothing.
std::string patch_member(const PatchEntry& e);

std::string patch_manifest_write(const PatchManifest& m);
// Reads and checks a manifest: every path safe (relative, no "..", plain
// parts) and named once, every size within 4 GiB, every sum well formed,
// no member that the manifest or the page would share a name with, no
// empty folder that is a file or holds one.  @return "" or an Italian
// message.
std::string patch_manifest_read(const std::string& text, PatchManifest* m);

#endif
