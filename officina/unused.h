// Files of the work folder that belong to no game file: a copy a
// translator made beside a text, a note, an image saved under another name.
// No rebuild takes them, so every command names them.
#ifndef OFFICINA_UNUSED_H
#define OFFICINA_UNUSED_H

#include <string>
#include <vector>

#include "work_tree.h"

// The regular files below work, relative and sorted, that are neither the
// manifest, nor in the hidden folder, nor a file or editable form of the
// tree.
std::vector<std::string> unused_files(const std::string& work, const WorkTree& t);

// "PATH: file non usato: non corrisponde a nessun file del gioco"
std::string unused_message(const std::string& path);

#endif
