// The road the README shows first: a whole sample game folder through the
// workbench (apri, a scripted translation of every text, an edited texture
// and font, controlla, stato, ricostruisci), then checks with the single-file
// programs that every edit is in the rebuilt game and every other byte is
// the original's.
#ifndef VEST_DEMO_WORKBENCH_ROAD_H
#define VEST_DEMO_WORKBENCH_ROAD_H

#include <string>

#include "pass.h"

namespace demo {

// Runs the road with the programs of `binDir` in `workDir`/officina
// (replaced on every run).
PassResult runWorkbenchRoad(const std::string& binDir, const std::string& workDir);

}  // namespace demo

#endif
