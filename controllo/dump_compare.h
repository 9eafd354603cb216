#pragma once
// The edited dump text against the untranslated one: the stanzas, the ptr
// and ref marks, what lies outside the text boxes, and the lines shown.
#include "check_dump.h"
#include "dump_model.h"
#include "dump_source.h"
#include "finding.h"

struct ReadDump {
  const DumpSource* src;
  const ParsedDump* dump;
};

// original may have a null dump: then only the edited text's own layout is
// checked and every line counts as changed.
void compare_dumps(const ReadDump& edited, const ReadDump& original, const CheckOptions& opt, Findings* findings,
                   DumpStats* stats);
