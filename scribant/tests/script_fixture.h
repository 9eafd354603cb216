// Builders of small script files and runners of the two workers for the
// unit tests: the workers run on bytes with their messages collected; the
// insert puts its file in place in a scratch directory.
#ifndef SCRIBANT_TESTS_SCRIPT_FIXTURE_H
#define SCRIBANT_TESTS_SCRIPT_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace st {

struct Stanza {
    unsigned char label0, label1;
    std::string bytes;  // padded with zeros to a multiple of 8 by block_of
};

// A block with the stanzas one after another from the start of the text
// area, each padded to a multiple of 8.
std::string block_of(const std::vector<Stanza>& stanzas);
// A block with the given entries (label bytes and start field) and text area.
struct Entry {
    unsigned char label0, label1;
    uint16_t start;
};
std::string raw_block(const std::vector<Entry>& entries, const std::string& text);

// A script file: a 256-byte header (block size at 120, block offset at 124,
// the ten words at 132.. set to 1000 + 8k except those listed in zeroWords,
// the word at 232 set to 77), the block, then a tail.
std::string script_of(const std::string& block, const std::string& tail = "TAIL-DATA",
                      const std::vector<int>& zeroWords = {});
constexpr uint32_t kHeaderSize = 256;

struct DumpRun {
    int result;
    std::string text;     // as written to its file (CR LF)
    std::string log;      // as written to its file
    std::string console;
};
DumpRun dump(const std::string& scriptFile);

struct InsertRun {
    int result;
    std::string file;     // the script file afterwards
    std::string console;
    std::vector<std::string> files;  // what the scratch directory holds
};
// dumpText as it lies on disk.  failWritesAfter >= 0 injects a write fault.
InsertRun insert(const std::string& dumpText, const std::string& scriptFile, long failWritesAfter = -1);

}  // namespace st

#endif
