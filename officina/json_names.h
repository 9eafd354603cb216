// Names in the workbench's JSON files: a name of UTF-8 as a string, any
// other (Linux allows any bytes) as {"byte": "<hex>"}, so that it comes
// back byte for byte.
#ifndef OFFICINA_JSON_NAMES_H
#define OFFICINA_JSON_NAMES_H

#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// Keys in the order written, so that a file reads top down.
using json = nlohmann::ordered_json;

json name_json(const std::string& s);
// Throws a std::exception for a value that is neither.
std::string name_from(const json& j);

// A whole number of a workbench file, which is outside input: anything
// else (a fraction, a negative number, a string) throws, and the readers
// report it; converting such a value to an integer would be undefined.
inline uint64_t whole_number(const json& j) {
    if (!j.is_number_unsigned()) throw std::runtime_error("numero non valido");
    return j.get<uint64_t>();
}

#endif
