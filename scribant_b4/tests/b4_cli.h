// What both end-to-end suites of scribant_b4 share: the program, run in a
// scratch directory, and its usage and success texts.
#ifndef SCRIBANT_B4_TESTS_B4_CLI_H
#define SCRIBANT_B4_TESTS_B4_CLI_H

#include "cli_fixture.h"

namespace b4test {

inline constexpr char kUsage[] =
    "Vestria 2 text dumper/inserter 0.1Beta4 by Quon - USO:\nScribant -e origine.dat destinazione.txt\n"
    "Scribant -c origine.txt destinazione.dat\n\nTraduzione italiana: strumenti del gruppo di traduzione\n";
inline constexpr char kOk[] = "Vestria 2 text dumper/inserter 0.1Beta4 by Quon - Operazione riuscita\n";

struct CliCase : vt::CliFixture {
    CliCase() : CliFixture("scribant_b4") {}
};

}  // namespace b4test

#endif
