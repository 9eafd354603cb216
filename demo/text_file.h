// Dump texts that Scribant -e writes are text files (CR LF, 1A ends them);
// the demo compares them with single line feeds, as the tools read them.
#ifndef VEST_DEMO_TEXT_FILE_H
#define VEST_DEMO_TEXT_FILE_H

#include <string>

namespace demo {

// @return true when the whole text was read into `out`.
bool readText(const std::string& path, std::string& out);

}  // namespace demo

#endif
