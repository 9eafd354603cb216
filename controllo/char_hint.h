#pragma once
// What to type instead of a character the character table lacks.
#include <cstdint>
#include <string>

// @return the replacement as UTF-8 text, or empty when there is none.
// prev: the character before, for an accent written as a combining mark.
std::string char_hint(uint32_t code_point, uint32_t prev);
