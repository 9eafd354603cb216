// The manifest's JSON read in parts (json_split.h), the way manifest_read
// cuts it, against one json::parse of the whole text, for the unit tests
// and the manifest's fuzz target.
#ifndef OFFICINA_SPLIT_CHECK_H
#define OFFICINA_SPLIT_CHECK_H

#include <string>
#include <vector>

#include "json_split.h"

namespace split_check {

// The object text[at] read as its rest and the elements of its array
// under key, put back together; each element cut in turn under inner_key
// when inner_key is not null.  @return false when a part does not parse:
// the reader then reads the whole text.
inline bool read_parts(const std::string& text, std::pair<size_t, size_t> at, const char* key, const char* inner_key,
                       json* out) {
    ArrayCut cut;
    if (!cut_array(text, at.first, at.second, key, &cut)) return parse_element(text, at, out);
    *out = json::parse(without_elements(text, at.first, at.second, cut), nullptr, false);
    if (!out->is_object() || !out->contains(key) || !(*out)[key].is_array() || !(*out)[key].empty()) return false;
    for (const auto& e : cut.elements) {
        json element;
        bool ok = inner_key != nullptr ? read_parts(text, e, inner_key, nullptr, &element) : parse_element(text, e, &element);
        if (!ok) return false;
        (*out)[key].push_back(std::move(element));
    }
    return true;
}

}  // namespace split_check

// "" when the parts, wherever they all parse, give the value json::parse
// gives for the whole text; else what differs.
inline std::string split_differs(const std::string& text) {
    json parts;
    if (!split_check::read_parts(text, {0, text.size()}, "file", "membri", &parts)) return "";
    json whole = json::parse(text, nullptr, false);
    if (whole.is_discarded()) return "the parts read what the whole refuses: " + parts.dump();
    if (whole.dump() != parts.dump()) return "whole: " + whole.dump() + "; parts: " + parts.dump();
    return "";
}

#endif
