// The checks of an edited dump text against the untranslated one, as
// controlla, stato and ricostruisci run them.
#ifndef OFFICINA_CHECKS_H
#define OFFICINA_CHECKS_H

#include <string>
#include <vector>

#include "check_dump.h"
#include "work_tree.h"

struct TextCheck {
    std::string path;  // the dump text, under the work folder
    std::string failure;  // the text or its untranslated copy cannot be read
    std::vector<Diagnostic> diagnostics;
    DumpStats stats;
};

// Checks the dump text of node n (a script form) as it is now.
void check_text(const std::string& work, const Node& n, const CheckOptions& opt, TextCheck* out);

// The checks of every dump text of the tree, in tree order, with lines up
// to max_width characters (0: not checked).
std::vector<TextCheck> check_all(const std::string& work, const WorkTree& t, int max_width);

#endif
