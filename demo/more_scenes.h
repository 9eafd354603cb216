// Two more scenes of the sample game, smaller than the village gate: the
// forest path and the inn, each with text boxes, line breaks, a wait, a
// selection and pointers between their stanzas.
#ifndef VEST_DEMO_MORE_SCENES_H
#define VEST_DEMO_MORE_SCENES_H

#include "bytes.h"
#include "script_builder.h"

namespace demo {

// Whole script files (".dat").  @return kBuilt, or the builder's fault.
BuildResult forestScriptFile(Bytes& file);
BuildResult innScriptFile(Bytes& file);

}  // namespace demo

#endif
