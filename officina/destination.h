// Where ricostruisci may write: a new or empty folder, or one it rebuilt
// before from the same work folder (known by the record it left there);
// never the game, a folder around it or inside it, and never through a
// link.
#ifndef OFFICINA_DESTINATION_H
#define OFFICINA_DESTINATION_H

#include <set>
#include <string>
#include <vector>

#include "record.h"
#include "work_tree.h"

struct Destination {
    std::string root;          // as given
    bool rebuilt_before = false;  // it holds this work's record
    Record record;
    std::vector<std::string> part_files;    // left by a run that was killed, removed when this one succeeds
    std::set<std::string> links;            // recorded files whose place a link took
    std::vector<std::string> made_folders;  // made by this run, outer ones first
};

// The record an earlier rebuild left in dest, read apart from the checks
// below, so that a run may read it while it reads the manifest.
struct EarlierRecord {
    bool there = false;  // a plain file of the record's name is there
    std::string error;   // why it cannot be read, when it is there
    Record record;
};
EarlierRecord destination_record(const std::string& dest);

// Checks dest before anything is written: refuses the game folder (the
// same folder however reached, also where the game was moved to), a
// folder inside the game or holding it, a linked folder in it, a file in
// it that no rebuild of this work wrote, a non-regular file where a
// rebuilt one goes; the record is early's, taken over, when given.
// @return "" or an Italian message naming the file.
std::string destination_open(const std::string& dest, const std::string& work, const WorkTree& t, Destination* d,
                             EarlierRecord* early = nullptr);

// What an earlier rebuild left for one file: whether it can stay as it is.
struct Earlier {
    bool keep = false;
    bool intact = false;  // as the record says it was written
    std::string hand;     // the destination's file was changed, taken away or replaced by a link
    long long stamp = 0;  // its time now, when only that changed
};

// The destination's file rel against the record: kept when the record
// says it was made from sources of this key and it was not changed since
// (a file whose time alone changed is read to tell).
Earlier destination_earlier(const Destination& d, const std::string& rel, const std::string& key);

// Makes folder rel under the destination and those above it, each new one
// remembered.  @return "" or a message.
std::string destination_folder(Destination* d, const std::string& rel);

// A failed run: the folders it made go again, deepest first (those still
// empty, which is all of them once the staged files are gone).
void destination_undo_folders(Destination* d);

// A successful run: the part files found before it are removed.
void destination_clear_parts(Destination* d);

#endif
