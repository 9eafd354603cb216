// The Italian version of the sample game's scenes, line by line: what the
// translator's edit puts in place of each English line of a dump text.
#ifndef VEST_DEMO_TRANSLATIONS_H
#define VEST_DEMO_TRANSLATIONS_H

#include <cstddef>
#include <string>

#include "dump_edit.h"

namespace demo {

// The village gate (sample_script.h): every Italian line longer.
extern const Translation kTranslations[];
extern const size_t kTranslationCount;

// Every scene: the gate, the forest and the inn (more_scenes.h), whose
// lines come out longer and shorter.
struct SceneTranslation {
    const char* scene;
    const Translation* lines;
    size_t count;
};
extern const SceneTranslation kScenes[];
extern const size_t kSceneCount;

// The scene whose first English line stands in `dump`, or null.
const SceneTranslation* sceneOfDump(const std::string& dump);

}  // namespace demo

#endif
