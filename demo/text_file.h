// Dump texts on disk are text files (CR LF, 1A ends them); the pass edits
// and compares them with single line feeds, as the tools read them.
#ifndef VEST_DEMO_TEXT_FILE_H
#define VEST_DEMO_TEXT_FILE_H

#include <string>

namespace demo {

// @return true when the whole text was read into `out`.
bool readText(const std::string& path, std::string& out);
// @return true when the text was written (line feeds as CR LF) and closed.
bool writeText(const std::string& path, const std::string& text);

}  // namespace demo

#endif
