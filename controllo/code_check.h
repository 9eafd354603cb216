#pragma once
// The codes a text box holds ({12}, {9A}: bytes the screen does not show as
// characters) against the untranslated box: they are the game's own
// instructions, so none may go, come or change places.  The line breaks a
// translator adds to split a box (<new/>, <wait/>, <pause/>) are no codes.
#include "dump_compare.h"
#include "text_layout.h"

void check_box_codes(const ReadDump& edited, const DumpStanza& es, const StanzaLayout& el, const ReadDump& original,
                     const DumpStanza& os, const StanzaLayout& ol, Findings* findings);
