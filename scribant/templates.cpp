#include "templates.h"

#define PH "\xA3"

const char kRootTemplate[] = "<vestriaDump version=\"0.1b9\" numStanze=\"" PH PH "\">";
const char kRootEnd[] = "\n</vestriaDump>";
const char kStanzaTemplate[] = "\n<stanza label=\"" PH PH "\">";
const char kStanzaEnd[] = "\n</stanza>";

const Element kElements[kElementCount] = {
    {"\n<ptr type=\"" PH "\" num=\"" PH PH "\"/>", {0x03}, 1, 3},
    {"\n<ref type=\"" PH "\" num=\"" PH PH "\"/>", {0}, 0, 3},
    {"\n<op03 value=\"" PH PH PH "\"/>", {0x03}, 1, 3},
    {"\n<op04 value=\"" PH "\"/>", {0x04}, 1, 1},
    {"\n<op05 value=\"" PH PH "\"/>", {0x05}, 1, 2},
    {"\n<op06 value=\"" PH PH PH "\"/>", {0x06}, 1, 3},
    {"\n<op07 value=\"" PH PH PH PH PH "\"/>", {0x07}, 1, 5},
    {"\n<op08 value=\"" PH PH PH "\"/>", {0x08}, 1, 3},
    {"\n<op09 value=\"" PH PH PH PH "\"/>", {0x09}, 1, 4},
    {"\n<op0A value=\"" PH PH PH PH PH PH "\"/>", {0x0A}, 1, 6},
    {"\n<op0B value=\"" PH PH "\"/>", {0x0B}, 1, 2},
    {"\n<op0C value=\"" PH "\"/>", {0x0C}, 1, 1},
    {"\n<op0D value=\"" PH "\"/>", {0x0D}, 1, 1},
    {"\n<op0E value=\"" PH PH PH "\"/>", {0x0E}, 1, 3},
    {"\n<op0F value=\"" PH "\"/>", {0x0F}, 1, 1},
    {"\n<op10 value=\"" PH PH PH PH PH PH PH "\"/>", {0x10}, 1, 7},
    {"\n<op11 value=\"" PH PH PH "\"/>", {0x11}, 1, 3},
    {"\n<op14 value=\"" PH PH PH PH PH "\"/>", {0x14}, 1, 5},
    {"\n<op15 value=\"" PH PH PH PH "\"/>", {0x15}, 1, 4},
    {"\n<op16 value=\"" PH PH "\"/>", {0x16}, 1, 2},
    {"\n<text>", {0x17, 0x01}, 2, 0},
    {"\n<unk value=\"" PH PH "\"/>", {0x17, 0x20}, 2, 2},
    {"\n<selection value=\"" PH PH "\"/>", {0x17, 0x40}, 2, 2},
    {"\n<item num=\"" PH PH "\"/>", {0x17, 0x80}, 2, 2},
    {"\n</text>", {0x17, 0x00}, 2, 0},
    {"\n<portrait num=\"" PH PH "\"/>", {0x18}, 1, 2},
    {"\n<op1C value=\"" PH "\"/>", {0x1C}, 1, 1},
    {"\n<pause/>", {0x1D, 0xFF, 0x0F}, 3, 0},
    {"\n<op1D value=\"" PH PH "\"/>", {0x1D}, 1, 2},
    {"\n<op1D value=\"" PH PH PH "\"/>", {0x1D}, 1, 3},
    {"\n<op1E value=\"" PH "\"/>", {0x1E}, 1, 1},
};

size_t fill_template(const char* tmpl, const unsigned char* values, char* out) {
    static const char kHex[] = "0123456789ABCDEF";
    size_t n = 0;
    for (; *tmpl != '\0'; tmpl++) {
        if (*tmpl == kPlaceholder) {
            out[n++] = kHex[*values >> 4];
            out[n++] = kHex[*values & 0x0F];
            values++;
        } else {
            out[n++] = *tmpl;
        }
    }
    return n;
}
