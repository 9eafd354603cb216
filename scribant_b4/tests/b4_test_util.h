// Helpers shared by the tests of the 0.1Beta4 build.
#ifndef SCRIBANT_B4_TEST_UTIL_H
#define SCRIBANT_B4_TEST_UTIL_H

#include <string>
#include <vector>

#include "result.h"

namespace b4test {

struct DumpOut {
    b4::B4Result result;
    std::string text;  // the dump text as stored on disk (CR LF)
};
// Dumps block bytes through dump_block into a temporary stream.
DumpOut dump(const std::string& block);
// The text as read in text mode: each CR LF as one line feed.
std::string lf(const std::string& crlfText);

struct InsertOut {
    b4::B4Result result;
    std::string block;    // the encoded block (empty on failure)
    std::string console;  // what the run printed
};
// Encodes a dump text (line feeds, as read in text mode) with encode_block.
InsertOut insert(const std::string& text);

// A block with the given stanzas, laid out one after another in table order
// (each starting on a multiple of 8, zero fill between them, none after the
// last) and labels 4C 00, 4C 01, ... unless labels gives each stanza's two
// label bytes as one number, first byte high.
std::string make_block(const std::vector<std::string>& stanzas, const std::vector<int>& labels = {});

// The dump text of stanzas given as their contents (line feeds).
std::string dump_text(const std::vector<std::string>& stanzaContents, const std::string& labelsHex = "");

}  // namespace b4test

#endif
