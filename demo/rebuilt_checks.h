// The last part of the road: the rebuilt game checked with the single-file
// programs, run as programs, against the game as made and the edits.
#ifndef VEST_DEMO_REBUILT_CHECKS_H
#define VEST_DEMO_REBUILT_CHECKS_H

#include "road_state.h"

namespace demo {

// Every finding goes to r.checks.  @return false when the rebuilt archives
// cannot be read (nothing more is checked then).
bool checkRebuiltGame(Road& r);

}  // namespace demo

#endif
