// Names in the workbench's JSON files: a name of UTF-8 as a string, any
// other (Linux allows any bytes) as {"byte": "<hex>"}, so that it comes
// back byte for byte.
#ifndef OFFICINA_JSON_NAMES_H
#define OFFICINA_JSON_NAMES_H

#include <string>

#include <nlohmann/json.hpp>

// Keys in the order written, so that a file reads top down.
using json = nlohmann::ordered_json;

json name_json(const std::string& s);
// Throws a std::exception for a value that is neither.
std::string name_from(const json& j);

#endif
