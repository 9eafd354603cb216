// The players' side of the road: the team's patch of the rebuilt
// translation, applied to a fresh copy of the sample game, and refused on a
// copy that is not the version it was made for.
#ifndef VEST_DEMO_PLAYERS_SIDE_H
#define VEST_DEMO_PLAYERS_SIDE_H

#include "road_state.h"

namespace demo {

constexpr const char* kPatch = "patch";
constexpr const char* kCopy = "copia";
constexpr const char* kCopyOut = "copia tradotta";
constexpr const char* kChanged = "copia cambiata";
constexpr const char* kChangedOut = "copia cambiata tradotta";

// @return false when a program could not be run or failed where it must
// succeed; the checks go to r.checks.
bool playersSide(Road& r);

}  // namespace demo

#endif
