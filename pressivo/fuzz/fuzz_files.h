// Files for the fuzz harnesses, kept in a private temporary directory.
#ifndef PRESSIVO_FUZZ_FILES_H
#define PRESSIVO_FUZZ_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace pf {

// Enters the harness's own temporary directory (made on the first call,
// removed at exit) and sends console lines to /dev/null.
void enter_scratch();
// Writes bytes to name and opens it again for binary reading.
FILE* open_with(const char* name, const void* data, size_t n);
std::string contents(const char* name);

}  // namespace pf

#endif
