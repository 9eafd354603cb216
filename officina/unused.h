// Files of the work folder that belong to no game file: a copy a
// translator made beside a text, a note, an image saved under another name.
// No rebuild takes them, so every command names them.
#ifndef OFFICINA_UNUSED_H
#define OFFICINA_UNUSED_H

#include <string>
#include <vector>

#include "work_tree.h"

// The regular files below work, relative, that are neither the manifest,
// nor the glossary, nor in the hidden folder, in no order.
std::vector<std::string> work_files(const std::string& work);

// Those of listed, sorted, that are no file or editable form of the tree.
std::vector<std::string> unused_files(std::vector<std::string> listed, const WorkTree& t);

// The same for the files below work now.
std::vector<std::string> unused_files(const std::string& work, const WorkTree& t);

// "PATH: file non usato: non corrisponde a nessun file del gioco"
std::string unused_message(const std::string& path);

#endif
