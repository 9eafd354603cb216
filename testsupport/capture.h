// Standard output of a piece of code run in this process.
#ifndef VEST_TEST_CAPTURE_H
#define VEST_TEST_CAPTURE_H

#include <functional>
#include <string>

namespace vt {

// Runs fn with standard output sent to a file and returns what it printed.
std::string capture_stdout(const std::function<void()>& fn);

}  // namespace vt

#endif
