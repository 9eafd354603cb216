// A work folder travels (shared, kept in a repository, edited by hand), so
// its manifest is outside input: every path, number and word in it is
// checked before ricostruisci builds anything from it.
#ifndef OFFICINA_MANIFEST_CHECK_H
#define OFFICINA_MANIFEST_CHECK_H

#include <string>
#include <vector>

#include "case_twins.h"
#include "work_tree.h"

// Checks the tree read from work's manifest: paths relative, inside the
// work folder and of safe parts, no two files in one place; every
// container's numbers consistent with one another, with the bounds of the
// workbench and with the skeleton kept in the work folder.  Game names
// that differ only by letter case are refused where this system ignores
// case, and otherwise, when twins is given, listed there for the
// destination to be asked.  Each file is checked on the pool's threads.
// @return "" or an Italian message naming the manifest entry (or the hidden
// copy edited by hand).
std::string manifest_check(const WorkTree& t, const std::string& work, Pool& pool, std::vector<CaseTwin>* twins = nullptr);

#endif
