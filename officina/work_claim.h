// The work folder apri writes into, claimed for one run alone: two apri
// into one folder at the same moment would mix two games.
#ifndef OFFICINA_WORK_CLAIM_H
#define OFFICINA_WORK_CLAIM_H

#include <string>

// Claims work, new or empty.  *claim: the file to give back with
// plat_unclaim at the end.  @return "" or an Italian reason.
std::string claim_work_folder(const std::string& work, std::string* claim);

#endif
