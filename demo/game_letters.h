// The dump text is Windows-1252; the translations in the demo's source are
// UTF-8, and so is a Linux console.  These convert between the two for the
// characters a dump text of the game can hold.
#ifndef VEST_DEMO_GAME_LETTERS_H
#define VEST_DEMO_GAME_LETTERS_H

#include <string>

namespace demo {

// UTF-8 to dump text bytes: ASCII stays, the twelve accented letters of the
// game's table (à è é ì ò ù À È É Ì Ò Ù) become their single Windows-1252
// bytes.  @return false at the first other character.
bool toDumpText(const std::string& utf8, std::string& out);

// Dump text bytes to UTF-8 for the console: the twelve letters become UTF-8
// again, any other byte from 80 up shows as '?'.
std::string toConsole(const std::string& dump);

}  // namespace demo

#endif
