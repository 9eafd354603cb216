// The folders a run reads and writes, checked before anything is written.
#ifndef OFFICINA_PATHS_H
#define OFFICINA_PATHS_H

#include <cstdint>
#include <string>
#include <vector>

// The regular files below origin (any depth, "/" between folders, sorted)
// and the folders that hold nothing, or origin itself when it is one file
// (*single set, files holds its name).  Refuses a work folder inside the
// origin or the origin inside it.  What is neither a file nor a folder (a
// link to nothing, a FIFO) goes into *skipped, one line each saying why.
std::string list_origin(const std::string& origin, const std::string& work, std::vector<std::string>* files,
                        std::vector<std::string>* empty_folders, bool* single, std::vector<std::string>* skipped);

// Refuses a destination that is the work folder, lies inside it, or is the
// origin the work folder was opened from.
std::string check_destination(const std::string& work, const std::string& dest, const std::string& origin);

// Refuses a folder to write that is the origin or lies inside it: the game
// folder is never written.
std::string check_outside_origin(const std::string& dest, const std::string& origin);

uint64_t file_size_of(const std::string& path);

// A path of the work folder's own, safe to join to a folder: relative, "/"
// between its parts, none of them empty, "." or "..", no "\\" or ":".
bool is_plain_relative(const std::string& path);

#endif
