// File names in the work folder: members named after what the archive
// stores for them, made safe on every system, or numbered.
#ifndef OFFICINA_NAMES_H
#define OFFICINA_NAMES_H

#include <map>
#include <set>
#include <string>
#include <vector>

// The stored name as a plain file name: separators, drive colons, characters
// Windows refuses and control bytes and bytes above 7F become "_"; trailing dots and blanks go;
// a device name (CON, NUL, COM1, ...) gets a leading "_".  Empty when
// nothing usable is left ("", ".", "..").
std::string safe_name(const std::string& stored);

// Member number n (from 1) of a container of count members, with as many
// digits as the count has and at least three, so that names sort in
// archive order: 001, 042; 0042 and 1000 among 1200.
std::string numbered_name(size_t n, size_t count);

// The names of one container's members, in archive order: the safe stored
// name (when there is one) or the number, then "." and the kind's suffix
// (unless the name already ends with it; stored names of no known kind keep
// their own).  suffixes[i] is "" for no known kind, which numbered members
// show as "unkn".  Names that would clash, also by letter case only, with
// an earlier member's or with the name another member stores, get their
// number in front (and "-2", "-3", ... after it while that clashes too):
// every member has a file of its own on every system.
std::vector<std::string> member_names(const std::vector<std::string>& stored, const std::vector<std::string>& suffixes);

// The work folder's paths of the game's paths (files and empty folders
// alike): the same, except that a first part equal to one of the
// workbench's own names (officina.json, .officina; in any letter case) gets
// "_" in front, and so does a name that differs from an earlier one of its
// folder only by letter case (A.BIN, a.bin: one file on Windows and macOS);
// more than one "_" while the game has that name too.  The manifest keeps
// the game's path beside it for the rebuild.
std::map<std::string, std::string> work_paths(const std::vector<std::string>& game_paths);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(const std::string& s);

// Whether a path read from outside (a manifest, a patch) may be used below
// a folder: relative, parts joined by "/", each part a plain file name as
// safe_name leaves it (bytes beyond ASCII allowed, as file systems give
// them; never empty, "." or "..").
bool safe_relative_path(const std::string& path);
// A path a patch may carry to every system: safe, valid UTF-8 and at most
// 1024 bytes.
bool portable_path(const std::string& path);

#endif
