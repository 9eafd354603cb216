// Runs one of the suite's programs the way a translator would from a
// console: the command line is shown first, then whatever the program
// prints, straight to the same standard output.
#ifndef VEST_DEMO_RUN_PROGRAM_H
#define VEST_DEMO_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace demo {

// Runs `binDir`/`program` with `args` in the folder `cwd`.
// @return the program's exit status; -1 when it could not be started or
// did not end normally.
int runProgram(const std::string& binDir, const std::string& program, const std::vector<std::string>& args,
               const std::string& cwd);

}  // namespace demo

#endif
