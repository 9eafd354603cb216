// The sample script: a short English scene at a village gate, with the
// codes a real script of the game carries (text elements, line breaks, new
// boxes, waits, pauses, a selection, an item, portraits, pointers between
// and inside stanzas, a suspicious op03, an unknown code, a 17 with an
// unknown second byte and a character without a printable form).
#ifndef VEST_DEMO_SAMPLE_SCRIPT_H
#define VEST_DEMO_SAMPLE_SCRIPT_H

#include "bytes.h"
#include "script_builder.h"

namespace demo {

// The script block of the scene.  @return kBuilt, or the builder's fault.
BuildResult sampleScriptBlock(Bytes& block);

// The whole script file (".dat") around that block.
BuildResult sampleScriptFile(Bytes& file);

}  // namespace demo

#endif
