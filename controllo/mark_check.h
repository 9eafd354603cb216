#pragma once
// The ptr and ref marks and the stanza structure against the untranslated
// dump, and the positions the inserter would compute from the edited one.
#include "dump_compare.h"

void check_structure(const ReadDump& edited, const ReadDump& original, Findings* findings);
void check_marks(const ReadDump& edited, const ReadDump& original, Findings* findings);
// Stanza starts and ref marks that would land past what the script block
// can address.
void check_limits(const ReadDump& edited, Findings* findings);
