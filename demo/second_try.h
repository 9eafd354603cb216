// One more fix after the game was tried: a line of the inn scene changed
// and the game rebuilt into the folder rebuilt before, as a translator
// does between two tries in an emulator.
#ifndef VEST_DEMO_SECOND_TRY_H
#define VEST_DEMO_SECOND_TRY_H

#include "road_state.h"

namespace demo {

// @return false when a program could not be run or failed where it must
// succeed; the checks go to r.checks.
bool secondTry(Road& r);

}  // namespace demo

#endif
