// The suite's main job: a whole translation pass over a sample archive,
// from extraction to the rebuilt archive, then checks of what came back.
#ifndef VEST_DEMO_PASS_H
#define VEST_DEMO_PASS_H

#include <string>

namespace demo {

enum PassResult {
    kPassHeld = 0,       // every step ran and every check held
    kCheckFailed = 1,    // the pass ran, but some check did not hold
    kStepFailed = 2,     // a program failed or could not be run; the pass stopped there
    kSetupFailed = 3,    // the working folder or the sample could not be made
};

// Runs the pass with the programs of `binDir` in the folder `workDir`
// (created when missing; only the pass's own files in it are replaced).
PassResult runPass(const std::string& binDir, const std::string& workDir);

}  // namespace demo

#endif
