#include "players_side.h"

#include <algorithm>
#include <filesystem>

#include "file_io.h"
#include "platform.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

bool copyGame(const Road& r, const char* to) {
    std::error_code ec;
    fs::copy(r.at(kGame), r.at(to), fs::copy_options::recursive, ec);
    return !ec;
}

// The archive that every translation changes: the one with the gate scene.
constexpr const char* kChangedFile = "scene/events.afs";

}  // namespace

bool playersSide(Road& r) {
    heading("9. The players' side: a patch of the translation, applied to a copy of the game");
    if (!r.run("Officina", {"patch", kGame, kOut, kPatch})) return false;
    std::vector<std::string> held = filesBelow(r.at(kPatch));
    con_printf("The patch holds:\n");
    for (const std::string& f : held) con_printf("    %s\n", sub(kPatch, f).c_str());
    r.checks.check(std::find(held.begin(), held.end(), std::string(kChangedFile) + ".xdelta") != held.end(),
                   "the patch holds a delta of %s", kChangedFile);
    if (!r.checks.check(copyGame(r, kCopy), "a fresh copy of the game in %s", kCopy)) return false;
    if (!r.run("Officina", {"applica", kPatch, kCopy, kCopyOut})) return false;
    std::vector<std::string> made = filesBelow(r.at(kCopyOut)), rebuilt = filesBelow(r.at(kOut));
    r.checks.check(made == rebuilt, "%s holds the files of %s (%zu)", kCopyOut, kOut, rebuilt.size());
    size_t same = 0;
    for (const std::string& f : rebuilt) {
        Bytes a, b;
        if (readFile(r.at(sub(kCopyOut, f)), a) && readFile(r.at(sub(kOut, f)), b) && a == b) same++;
        else r.checks.check(false, "%s is %s byte for byte", sub(kCopyOut, f).c_str(), sub(kOut, f).c_str());
    }
    r.checks.check(same == rebuilt.size(), "every file of %s is the rebuilt translation byte for byte", kCopyOut);

    // A player whose copy differs in one byte of one file.
    if (!r.checks.check(copyGame(r, kChanged), "another copy of the game in %s", kChanged)) return false;
    Bytes bytes;
    std::string changed = r.at(sub(kChanged, kChangedFile));
    if (!r.checks.check(readFile(changed, bytes) && !bytes.empty(), "%s read", sub(kChanged, kChangedFile).c_str()))
        return false;
    bytes[bytes.size() / 2] ^= 0x01;
    r.checks.check(writeFile(changed, bytes), "one byte of %s changed", sub(kChanged, kChangedFile).c_str());
    int status = r.status("Officina", {"applica", kPatch, kChanged, kChangedOut});
    std::error_code ec;
    r.checks.check(status == 2, "Officina applica refuses the changed copy (status %d)", status);
    r.checks.check(!fs::exists(r.at(kChangedOut), ec), "nothing was written for the changed copy");
    return true;
}

}  // namespace demo
