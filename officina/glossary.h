// The team's glossary, glossario.csv in the work folder: one term of the
// game a row with its agreed translation and a note (a header row of
// "termine" is passed over).
#ifndef OFFICINA_GLOSSARY_H
#define OFFICINA_GLOSSARY_H

#include <string>
#include <vector>

struct GlossaryTerm {
    std::string term, translation, note;
};

extern const char* const kGlossaryName;  // "glossario.csv"

// Reads the work folder's glossary; none is no glossary.
// @return "" or an Italian message naming the file and the row.
std::string read_glossary(const std::string& work, std::vector<GlossaryTerm>* out);

// s holds what, letters compared without regard to case.
bool holds_term(const std::string& s, const std::string& what);

#endif
