// Runs one of the built programs, as a user would, and captures what it did.
//
// Where the programs are and how they are started can be set from outside,
// so the same cases run against another build (for example the Windows
// programs under an emulator):
//   VEST_BIN_DIR     directory of the programs (default: this build's bin/)
//   VEST_HELPER_DIR  directory of the test helper programs, kept apart from
//                    the programs (default: this build's test-bin/)
//   VEST_EXE_SUFFIX  appended to each program name (".exe")
//   VEST_RUN_PREFIX  words put before the program ("wine"); the program then
//                    starts without address randomisation (see run_tool.cpp)
//   VEST_FOLD_CRLF   when set, CR LF on standard output is read as LF
#ifndef VEST_TEST_RUN_TOOL_H
#define VEST_TEST_RUN_TOOL_H

#include <string>
#include <vector>

namespace vt {

struct RunResult {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error (the suite never writes there)
    int status;       // exit status, or -1 when the program did not exit
};

// Runs program `tool` with `args` in directory `cwd`, standard input empty.
RunResult run_tool(const std::string& tool, const std::vector<std::string>& args, const std::string& cwd);

// The same for one of the test helper programs.
RunResult run_helper(const std::string& helper, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace vt

#endif
