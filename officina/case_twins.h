// Game files whose names differ only by letter case (A.BIN and a.bin):
// two files where a folder tells case apart, one where it ignores case, so
// that writing both there would lose one.
#ifndef OFFICINA_CASE_TWINS_H
#define OFFICINA_CASE_TWINS_H

#include <string>
#include <vector>

struct Destination;

struct CaseTwin {
    std::string name;   // the game's path
    std::string other;  // the game's path of the same letters met before it
};

// "NAME: differisce da OTHER solo per maiuscole e minuscole, che qui non si distinguono"
std::string case_twin_message(const CaseTwin& t);

// Asks whether the folder at a system's path ignores letter case, as
// plat_folder_ignores_case does: 1 yes, 0 no, -1 unknown.
using CaseProbe = int (*)(const char* folder);

// Before anything is written: the destination folders where twins would
// meet are asked whether they ignore case, each the deepest of its path
// that is there already (the destination itself is made for it when
// missing, and stays in d->made_folders; refused, the run takes away
// every folder it made).
// Nothing is asked when twins is empty.  A folder that cannot be asked
// counts as this system's own kind.  @return "" or the message naming the
// destination and the twins.
std::string destination_case_check(Destination* d, const std::vector<CaseTwin>& twins, CaseProbe probe);

#endif
