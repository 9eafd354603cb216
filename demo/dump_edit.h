// The translator's part of the pass, done by a script: replace English lines
// of a dump text with Italian ones, leaving every element, ptr and ref mark
// where it stands.
#ifndef VEST_DEMO_DUMP_EDIT_H
#define VEST_DEMO_DUMP_EDIT_H

#include <cstddef>
#include <string>
#include <vector>

namespace demo {

struct Translation {
    const char* english;  // the line as it stands in the dump text
    const char* italian;  // UTF-8
};

enum EditResult {
    kEdited = 0,
    kLineMissing = 1,   // an English line is in no stanza of the dump text
    kLineRepeated = 2,  // an English line stands more than once: which one to replace is unclear
    kBadLetter = 3,     // a line holds a character that is no plain text of the dump format
};

// Applies every translation to the stanzas of `dump` (UTF-8, line feeds as
// single 0A bytes); `edited` is UTF-8 too.  `growth` receives, per stanza in
// dump order, how many script bytes longer the stanza became (negative when
// it shrank); each character of a plain line is one script byte.  On a failure `failed` is the index of the translation.
// @return kEdited, or the fault; `edited` is complete only on kEdited.
EditResult translateDump(const std::string& dump, const Translation* lines, size_t count, std::string& edited,
                         std::vector<long>& growth, size_t& failed);

// Where each stanza's "\n</stanza>" stands in `dump`, in order.
std::vector<size_t> stanzaEnds(const std::string& dump);

// The dump text `edited` with `zeros[i]` more "{00}" at the end of stanza i:
// what a script file built from `edited` dumps to, once the inserter has
// padded every stanza with zero bytes to a multiple of 8.
std::string withPadding(const std::string& edited, const std::vector<size_t>& zeros);

}  // namespace demo

#endif
