// A large JSON document read on several threads: the elements of one array
// of its top object, which hold nearly all of its bytes, each on a thread of
// its own.
#ifndef OFFICINA_JSON_SPLIT_H
#define OFFICINA_JSON_SPLIT_H

#include <functional>
#include <string>

#include "json_names.h"

// Parses text as json::parse(text) does, or throws what it throws, but
// gives the elements of the array under key in the top object to
// take(i, element) instead, on up to threads threads, once begin(n) has
// said how many there are; the document comes back with that array empty.
// begin may be called again (and every element taken again) when the parts
// alone do not settle the text; neither is called when the text holds no
// such array.  take must not throw.
json parse_split(const std::string& text, const char* key, unsigned threads, const std::function<void(size_t)>& begin,
                 const std::function<void(size_t, const json&)>& take);

#endif
