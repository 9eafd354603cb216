// The record ricostruisci leaves in a destination: which work folder it
// rebuilt, every file it wrote with its hash, and the state of the sources
// each one was made from.  It tells a destination of this work from any
// other folder, and which files a later rebuild need not write again.
#ifndef OFFICINA_RECORD_H
#define OFFICINA_RECORD_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "key_list.h"
#include "work_tree.h"

extern const char* const kRecordName;  // ".officina-ricostruzione.json", at the top of the destination

struct RecordEntry {
    std::string hash;     // of the bytes written ("" for a file written over in place)
    KeyList blocks;       // of each BlockHash::kBlock bytes written; empty in an older record
    uint64_t size = 0;    // of the file as written
    long long stamp = 0;  // its modification time then
    std::string sources;  // SourceKeys::whole of what it was made from
    // A container's members as laid out then, each as member_place (empty
    // for a plain file, or a record written before they were kept): a
    // member whose sources and place are unchanged is already there.
    KeyList members;
};

struct Record {
    std::string work;  // work_identity of the work folder rebuilt
    std::map<std::string, RecordEntry> files;  // by path under the destination
};

// @return "" or an Italian reason.
std::string record_read(const std::string& text, Record* r);
// The record as JSON text, made on the pool's threads.  @return "".
std::string record_write(const Record& r, Pool& pool, std::string* text);

// The work folder as the game it holds: its origin and every original
// file's path, size and hash.
std::string work_identity(const WorkTree& t);

// The state of every file of the work folder that goes into n's rebuilt
// file (the file, its editable form, the untranslated copies, the
// skeleton; a container's members): their names, sizes and modification
// times, hashed.  Two equal keys mean nothing was touched in between.
// A container's members are looked at on the pool's threads.
struct SourceKeys {
    std::string whole;  // of everything that goes into the file
    KeyList members;    // of each member's own, for a container
};
SourceKeys sources_key(const std::string& work, const Node& n, Pool& pool);

// A member's sources key with the offset and size it was written at.
std::string member_place(std::string_view key, uint64_t offset, uint64_t size);

// The digits of a member_place.
extern const size_t kPlaceDigits;

#endif
