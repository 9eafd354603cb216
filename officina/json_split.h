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
    size_t end = 0;  // just past the object's closing brace, once the scan got there (0: it did not)
};

// Finds in the object text[from, to) the array that is the value of key
// (spelt without escapes, once, among the object's own keys), and calls
// on_element, when given, with each element as soon as its end is seen,
// while the scan goes on.  @return false when the text has no such shape; it
// may still be valid JSON.
bool cut_array(std::string_view text, size_t from, size_t to, const char* key, ArrayCut* cut,
               const std::function<void(std::pair<size_t, size_t>)>& on_element = nullptr);

// Where the elements of the array under key begin, if the text is laid
// out as the workbench writes it, each on a line of its own indented as
// the first: only a guess, so that many threads can take the elements at
// once, each checking its own (the scan of cut_array from there must end
// just before the next, across a comma), and cut_array taking the rest
// (without_elements) as the one array under key.  @return false when the
// text has not even that look.
bool guess_elements(std::string_view text, const char* key, size_t* open, std::vector<size_t>* starts);

// Whether the object a scan of cut_array ended at end (ArrayCut::end) is
// followed by a comma and spaces up to next, or (next is npos) by spaces
// and the array's closing bracket, kept in *close.
bool ends_before(std::string_view text, size_t end, size_t next, size_t* close);

// The object text[from, to) with that array empty.
std::string without_elements(std::string_view text, size_t from, size_t to, const ArrayCut& cut);

// Where the element's object begins, or npos when it does not begin with one.
size_t object_start(std::string_view text, std::pair<size_t, size_t> element);

// Parses one element of a cut as an object.  @return false when it is not
// one JSON object (the whole text is then not valid JSON, or not as cut).
bool parse_element(std::string_view text, std::pair<size_t, size_t> element, json* out);

#endif
