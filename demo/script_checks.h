// Checks that a translated script file is its untranslated original with
// the script block grown by a given number of bytes, and nothing else
// changed but the header words that follow the growth.
#ifndef VEST_DEMO_SCRIPT_CHECKS_H
#define VEST_DEMO_SCRIPT_CHECKS_H

#include "bytes.h"
#include "check_list.h"

namespace demo {

// `growth` is the expected change of the block size (negative when the
// block shrank).  Every finding goes to `checks`.
void checkGrownScript(CheckList& checks, const Bytes& before, const Bytes& after, long growth);

}  // namespace demo

#endif
