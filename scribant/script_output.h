// Putting the new script file in the place of the untranslated one.
#ifndef SCRIBANT_SCRIPT_OUTPUT_H
#define SCRIBANT_SCRIPT_OUTPUT_H

#include <cstddef>

// Writes bytes beside dest and puts them in its place only once complete;
// on any failure dest keeps its old content and no new file stays.  A dest
// that may not be written (read-only) is refused first: putting a new file
// in its place would get round that.  A link is followed.
// @return kOk; kFileFailed (refused, or no new file can be made);
//         kScriptWriteFailed.
int replace_script_file(const char* dest, const unsigned char* bytes, size_t n);

#endif
