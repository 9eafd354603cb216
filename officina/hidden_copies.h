// The untranslated copies a work folder keeps under .officina/ (the
// originals, the texts, the skeletons of containers, the palettes): what a
// translator changes there would go into the game unseen, or be lost at
// the next apri, so a copy that is not as apri left it is refused, naming
// it (relative to the work folder) and the file meant to be edited instead.
#ifndef OFFICINA_HIDDEN_COPIES_H
#define OFFICINA_HIDDEN_COPIES_H

#include <string>

#include "work_tree.h"

// "COPY: la copia dell'originale è stata modificata; il file da modificare è FORM_PATH"
std::string copy_edited(const std::string& copy, const std::string& form_path);
// The same for the skeleton of the container at path, whose members, in
// the folder of that name, are the files to edit.
std::string skeleton_edited(const std::string& path);

// The hidden copies of n alone (a container's skeleton, a texture's
// palette) against the hashes the manifest keeps for them; a pack kept
// whole is its own skeleton, so its hash tells also where the manifest has
// no skeleton's hash.  *edited (when given) says whether the message is
// of an edit rather than of a copy that cannot be read.  @return "", the
// message of copy_edited or skeleton_edited, or why a copy cannot be read.
std::string hidden_copy_check(const std::string& work, const Node& n, bool* edited = nullptr);

#endif
