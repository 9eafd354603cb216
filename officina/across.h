// Checks across the dump texts of a work folder: boxes of one original
// translated two ways, and glossary terms whose agreed translation is
// missing.  Warnings only: the texts rebuild as they are.
#ifndef OFFICINA_ACROSS_H
#define OFFICINA_ACROSS_H

#include <string>
#include <vector>

#include "check_dump.h"
#include "work_tree.h"

struct AcrossFinding {
    std::string path;  // the dump text
    Diagnostic where;  // its line, the box's stanza, the message
};

struct AcrossChecks {
    std::vector<AcrossFinding> findings;  // in tree order, then line order
    long differing = 0;  // boxes translated otherwise than an earlier box of the same original
    std::string glossary_failure;  // "" or why glossario.csv cannot be read
};

void check_across(const std::string& work, const WorkTree& t, AcrossChecks* out);

#endif
