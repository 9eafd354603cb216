// What the steps of the road share: the folders it makes, where Officina
// offers each scene and image, the edits made there, and the run's state.
#ifndef VEST_DEMO_ROAD_STATE_H
#define VEST_DEMO_ROAD_STATE_H

#include <map>
#include <string>
#include <vector>

#include "check_list.h"
#include "game_tree.h"
#include "work_edits.h"

namespace demo {

// Everything the road makes, relative to the working folder.
constexpr const char* kGame = "game";
constexpr const char* kWork = "lavoro";
constexpr const char* kOut = "tradotto";
constexpr const char* kCheck = "controlli";
constexpr const char* kPo = "po";  // the PO files of Officina esporta

// Where Officina offers each scene's dump text: an archive's folder holds
// its members under their stored names, or numbered from 001, each with the
// suffix of its kind, and the text is named after its member.
struct ScriptPlace {
    const char* scene;
    const char* text;              // under the work folder
    const char* archive;           // the game file
    std::vector<size_t> members;   // member numbers from 0, outer to inner
};
extern const ScriptPlace kScriptPlaces[3];

// The image edits: an odd value turns every level into another one.
constexpr const char* kTexturePng = "data/world.afs/001.gbix.pvr.png";
constexpr PixelEdit kTextureEdit = {40, 8, 12, 6};
constexpr uint8_t kTextureValue = 0x81;
constexpr const char* kFontPng = "font/eng24.fnt.png";
constexpr PixelEdit kFontEdit = {16 * 5, 0, 16, 16};  // glyph 5's cell, inverted
constexpr uint8_t kFontValue = 0xFF;

struct Road {
    std::string bin, work;
    CheckList checks;
    std::vector<GameFile> game;
    std::map<std::string, TextEdit> texts;  // by path under the work folder
    bool textureEdited = false, fontEdited = false;
    Bytes textureAfter, fontAfter;
    std::vector<std::string> notYet;
    int failedSteps = 0;

    std::string at(const std::string& rel) const { return work + "/" + rel; }

    // Runs a program in the working folder.  @return its exit status, -1
    // when it could not be run.
    int status(const char* program, const std::vector<std::string>& args);
    // A nonzero exit status fails the road, and stops what needed it.
    bool run(const char* program, const std::vector<std::string>& args);
    // The game file's bytes as made (empty when there is none).
    const Bytes& original(const std::string& path) const;
};

std::string sub(const std::string& dir, const std::string& name);
// Arcolet -e names member n (from 1) with at least two digits.
std::string memberFile(size_t i);
void heading(const char* title);
// Shows a piece of UTF-8 text as a translator would see it in an editor.
void show(const std::string& utf8);
// The root start tag and the first stanza of a dump text.
std::string firstStanza(const std::string& dump);

}  // namespace demo

#endif
