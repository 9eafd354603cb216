#include "templates.h"

#include "str_compare.h"

#define P "\xA3"

namespace b4 {

const char kRootTemplate[] = "<vestriaDump version=\"0.1b4\" numStanze=\"" P P "\">";
const char kStanzaTemplate[] = "\n<stanza label=\"" P P "\">";

// Formats "0.1b9" knows more elements (op07, op0E, op16, op1E, op1D with
// three bytes, typed ptr and ref, selection with a value); here they are no
// elements and their characters are read as text.
const ElementTemplate kElementTemplates[] = {
    {"\n</stanza>", kStanzaEnd, {0}, 0},
    {"\n<ptr num=\"" P P "\"/>", kPtr, {0x03, 0x10}, 2},
    {"\n<ref num=\"" P P "\"/>", kRef, {0}, 0},
    {"\n<op03 value=\"" P P P "\"/>", kBytes, {0x03}, 1},
    {"\n<op04 value=\"" P "\"/>", kBytes, {0x04}, 1},
    {"\n<op05 value=\"" P P "\"/>", kBytes, {0x05}, 1},
    {"\n<op06 value=\"" P P P "\"/>", kBytes, {0x06}, 1},
    {"\n<op08 value=\"" P P P "\"/>", kBytes, {0x08}, 1},
    {"\n<op09 value=\"" P P P P "\"/>", kBytes, {0x09}, 1},
    {"\n<op0A value=\"" P P P P P P "\"/>", kBytes, {0x0A}, 1},
    {"\n<op0B value=\"" P P "\"/>", kBytes, {0x0B}, 1},
    {"\n<op0C value=\"" P "\"/>", kBytes, {0x0C}, 1},
    {"\n<op0D value=\"" P "\"/>", kBytes, {0x0D}, 1},
    {"\n<op0F value=\"" P "\"/>", kBytes, {0x0F}, 1},
    {"\n<op10 value=\"" P P P P P P P "\"/>", kBytes, {0x10}, 1},
    {"\n<op11 value=\"" P P P "\"/>", kBytes, {0x11}, 1},
    {"\n<op14 value=\"" P P P P P "\"/>", kBytes, {0x14}, 1},
    {"\n<op15 value=\"" P P P P "\"/>", kBytes, {0x15}, 1},
    {"\n<text>", kBytes, {0x17, 0x01}, 2},
    {"\n<unk value=\"" P P "\"/>", kBytes, {0x17, 0x20}, 2},
    {"\n<selection/>", kBytes, {0x17, 0x40}, 2},
    {"\n<item num=\"" P P "\"/>", kBytes, {0x17, 0x80}, 2},
    {"\n</text>", kBytes, {0x17, 0x00}, 2},
    {"\n<portrait num=\"" P P "\"/>", kBytes, {0x18}, 1},
    {"\n<op1C value=\"" P "\"/>", kBytes, {0x1C}, 1},
    {"\n<pause/>", kBytes, {0x1D, 0xFF, 0x0F}, 3},
    {"\n<op1D value=\"" P P "\"/>", kBytes, {0x1D}, 1},
};

const size_t kElementTemplateCount = sizeof kElementTemplates / sizeof kElementTemplates[0];

static_assert(P[0] == kPlaceholder, "templates use the matcher's placeholder");

}  // namespace b4
