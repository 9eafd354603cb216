// The suite's main job: the whole road of a translation with Officina on a
// sample game made from scratch (open, translate, edit images, check,
// rebuild), then checks with the single-file programs that every edit is in
// the rebuilt game and every other byte is the original's.
#ifndef VEST_DEMO_ROAD_H
#define VEST_DEMO_ROAD_H

#include <string>

namespace demo {

enum RoadResult {
    kRoadHeld = 0,      // every step ran and every check held
    kCheckFailed = 1,   // the road ran, but some check did not hold
    kStepFailed = 2,    // a program failed or could not be run; the road stopped there
    kSetupFailed = 3,   // the working folder or the sample game could not be made
};

// Runs the road with the programs of `binDir` in the folder `workDir`
// (created when missing; only the road's own files in it are replaced).
RoadResult runRoad(const std::string& binDir, const std::string& workDir);

}  // namespace demo

#endif
