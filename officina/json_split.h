// A large JSON document read in parts: the elements of one array of an
// object, which hold nearly all of its bytes, each on its own, so that
// they can be read on several threads.
#ifndef OFFICINA_JSON_SPLIT_H
#define OFFICINA_JSON_SPLIT_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_names.h"

struct ArrayCut {
    size_t open = 0, close = 0;                        // the array's brackets
    std::vector<std::pair<size_t, size_t>> elements;  // [begin, end) of each, spaces around included
};

// Finds in the object text[from, to) the array that is the value of key
// (spelt without escapes, once, among the object's own keys), and calls
// on_element, when given, with each element as soon as its end is seen,
// while the scan goes on.  @return false when the text has no such shape; it
// may still be valid JSON.
bool cut_array(std::string_view text, size_t from, size_t to, const char* key, ArrayCut* cut,
               const std::function<void(std::pair<size_t, size_t>)>& on_element = nullptr);

// The object text[from, to) with that array empty.
std::string without_elements(std::string_view text, size_t from, size_t to, const ArrayCut& cut);

// Parses one element of a cut as an object.  @return false when it is not
// one JSON object (the whole text is then not valid JSON, or not as cut).
bool parse_element(std::string_view text, std::pair<size_t, size_t> element, json* out);

// The same through the parser's events.  @return false as parse_element
// does, or when a call of sax answered false.
bool sax_element(std::string_view text, std::pair<size_t, size_t> element, nlohmann::json_sax<json>* sax);

#endif
