// The letters beyond ASCII that the game's character table holds: the
// scripted translation may use only these, as the script stores them.
#ifndef VEST_DEMO_GAME_LETTERS_H
#define VEST_DEMO_GAME_LETTERS_H

#include <string>

namespace demo {

// UTF-8 to dump text bytes: ASCII stays, the twelve accented letters of the
// game's table (à è é ì ò ù À È É Ì Ò Ù) become their single Windows-1252
// bytes.  @return false at the first other character.
bool toDumpText(const std::string& utf8, std::string& out);

}  // namespace demo

#endif
