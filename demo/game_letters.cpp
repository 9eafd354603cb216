#include "game_letters.h"

namespace demo {

namespace {

// The twelve letters of the game's character table, as Windows-1252 bytes.
// Their UTF-8 form is C3 followed by the byte less 40.
constexpr unsigned char kLetters[] = {0xE0, 0xE8, 0xE9, 0xEC, 0xF2, 0xF9, 0xC0, 0xC8, 0xC9, 0xCC, 0xD2, 0xD9};
constexpr unsigned char kUtf8Lead = 0xC3;
constexpr unsigned char kUtf8Shift = 0x40;

bool isLetter(unsigned char b) {
    for (unsigned char l : kLetters)
        if (l == b) return true;
    return false;
}

}  // namespace

bool toDumpText(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size(); i++) {
        unsigned char c = (unsigned char)utf8[i];
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        if (c != kUtf8Lead || i + 1 >= utf8.size()) return false;
        unsigned char b = (unsigned char)(((unsigned char)utf8[i + 1]) + kUtf8Shift);
        if (((unsigned char)utf8[i + 1] & 0xC0) != 0x80 || !isLetter(b)) return false;
        out.push_back(char(b));
        i++;
    }
    return true;
}

}  // namespace demo
