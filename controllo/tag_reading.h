#pragma once
// What a '<' that begins no element of the dump format was meant to be, and
// how to write it so that the inserter reads it.
#include <cstddef>
#include <string>

// Tags that are no element of a stanza but end or begin one.
enum TagKind {
  kTagNone = -10,     // not taken for anything
  kTagStanzaStart,
  kTagStanzaEnd,
  kTagRoot,
  kTagRootEnd,
  kTagNew,            // the texts of bytes 1A and 1B
  kTagWait,
};

struct TagReading {
  std::string message;
  size_t end = 0;             // one past the text taken for the tag
  int taken_for = kTagNone;   // an ElementId or a TagKind
  bool values_known = false;  // values hold what the tag's digits say
  unsigned char values[8] = {};
};

// s[at] is a '<' at which no template matched.
TagReading read_tag(const std::string& s, size_t at);

// The written form of an element or tag, placeholders shown as NN.
std::string written_form(int taken_for);
