// Whole-file reads and writes for the demo.
#ifndef VEST_DEMO_FILE_IO_H
#define VEST_DEMO_FILE_IO_H

#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

// @return true when the whole file was read into `out`.
bool readFile(const std::string& path, Bytes& out);
// @return true when every byte reached the file and it closed cleanly.
bool writeFile(const std::string& path, const Bytes& data);
// The regular files below root, relative, sorted.
std::vector<std::string> filesBelow(const std::string& root);

}  // namespace demo

#endif
