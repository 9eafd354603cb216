// The plain-text page a patch carries for its players, in Italian and in
// English: how to apply it, and which sums their copy must have.
#ifndef OFFICINA_PLAYERS_PAGE_H
#define OFFICINA_PLAYERS_PAGE_H

#include <string>
#include <vector>

#include "patch_manifest.h"

std::string players_page(const std::vector<PatchEntry>& entries);

#endif
