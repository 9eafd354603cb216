// One scene translated the way a team with a translation tool works: the
// work folder's boxes exported to PO files, the scene's entries given their
// Italian text as an editor saves them, and the PO files imported back.
#ifndef VEST_DEMO_PO_ROUTE_H
#define VEST_DEMO_PO_ROUTE_H

#include <string>

#include "road_state.h"

namespace demo {

// Translates the dump text `text` (under the work folder) through its PO
// file in kPo, written by Officina esporta before.  `out` gets what the
// text must hold, as the direct edit of the dump text would make it.
// @return "" or what went wrong (English, for the demo's own lines).
std::string translateThroughPo(Road& r, const std::string& text, TextEdit& out);

}  // namespace demo

#endif
