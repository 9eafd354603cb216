// Putting the new script file in the place of the untranslated one.
#ifndef SCRIBANT_SCRIPT_OUTPUT_H
#define SCRIBANT_SCRIPT_OUTPUT_H

#include <cstddef>

// Writes bytes beside dest and puts them in its place only once complete
// (the platform's output: a fresh name, the old file's mode kept, a link
// followed); on any failure dest keeps its old content and no new file
// stays.  A dest that may not be written (read-only) is refused: a new file
// in its place would get round that.
// @return kOk; kFileFailed (refused, or no file can be made beside it);
//         kScriptWriteFailed.
int write_script_file(const char* dest, const unsigned char* bytes, size_t n);

#endif
