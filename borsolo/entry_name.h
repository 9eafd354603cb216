// Which entry names of a pack may become file names.
#ifndef BORSOLO_ENTRY_NAME_H
#define BORSOLO_ENTRY_NAME_H

// True when name can only ever be a file directly in the current directory:
// not empty, not "." or "..", and free of "/", "\" and ":" (which would lead
// into another directory or onto another drive).
bool is_plain_file_name(const char* name);

#endif
