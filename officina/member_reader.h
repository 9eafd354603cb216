// The members of a manifest's archives, thousands in a game, read straight
// into their nodes by the JSON parser's events, without building each
// member's document first.  Only the plain shape is read so: a member
// with anything else (a container, a name kept as bytes, a key not of
// this shape or twice, a value of another type) is left to the reader of
// documents, whose result and messages are the reference.
#ifndef OFFICINA_MEMBER_READER_H
#define OFFICINA_MEMBER_READER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <rapidjson/reader.h>

#include "work_tree.h"

// Plain members read one after another, each in a copy of its text that
// the parser decodes in place: one buffer serves them all.
class MemberReader {
public:
    // Reads the member at text[at.first, at.second) into *n and the offset
    // its container's table gives it into *offset.  @return false when it
    // is not a plain member, or no JSON: *n and *offset are then to be read
    // again.
    bool read(std::string_view text, std::pair<size_t, size_t> at, Node* n, uint64_t* offset);

private:
    rapidjson::Reader reader_;
    std::string copy_;
};

// A member's "data" ("YYYY-MM-DD hh:mm:ss") into n->date, as far as it reads.
void read_date(const std::string& s, Node* n);

#endif
