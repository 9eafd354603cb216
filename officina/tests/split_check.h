// The manifest's parse in parts against one json::parse of the whole text,
// for the unit tests and the manifest's fuzz target.
#ifndef OFFICINA_SPLIT_CHECK_H
#define OFFICINA_SPLIT_CHECK_H

#include <string>
#include <vector>

#include "json_split.h"

// "" when parse_split on threads threads gives what json::parse(text) does
// (the same value once its elements are put back, or the same exception),
// else both outcomes.
inline std::string split_differs(const std::string& text, unsigned threads) {
    std::string whole = "accepted", parts = "accepted";
    json a, b;
    try {
        a = json::parse(text);
    } catch (const std::exception& e) {
        whole = e.what();
    }
    try {
        std::vector<json> elements;
        b = parse_split(
            text, "file", threads, [&](size_t n) { elements.assign(n, json()); },
            [&](size_t i, const json& e) { elements[i] = e; });
        if (b.is_object() && b.contains("file") && b["file"].is_array())
            for (json& e : elements) b["file"].push_back(std::move(e));
    } catch (const std::exception& e) {
        parts = e.what();
    }
    if (whole != parts) return "whole: " + whole + "; parts: " + parts;
    if (whole == "accepted" && a.dump() != b.dump()) return "whole: " + a.dump() + "; parts: " + b.dump();
    return "";
}

#endif
