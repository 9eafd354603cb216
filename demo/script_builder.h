// Writes a script block stanza by stanza, unit by unit, the way the game's
// scripts are laid out: a stanza table, then every stanza from a multiple of
// 8 in the text area, padded with zeros, and pointers that reach named
// places anywhere in the block.
#ifndef VEST_DEMO_SCRIPT_BUILDER_H
#define VEST_DEMO_SCRIPT_BUILDER_H

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "bytes.h"

namespace demo {

enum BuildResult {
    kBuilt = 0,
    kUnitOutsideStanza = 1,  // a unit was added before the first stanza
    kUnknownMark = 2,        // a pointer names a place that was never marked
    kRepeatedMark = 3,       // two places carry the same name
    kBlockTooLarge = 4,      // a stanza start or a pointer target beyond the format's 16 bits
};

class ScriptBuilder {
public:
    // Starts the next stanza with its two label bytes, in stored order.
    void stanza(uint8_t label0, uint8_t label1);

    // Text bytes: ASCII as the game stores it.
    void text(const char* ascii);
    // One byte that begins no instruction (a line break, an unknown code,
    // a character without a printable form).
    void byte(uint8_t b);
    // One instruction: opcode and operand bytes.
    void instruction(std::initializer_list<uint8_t> bytes);
    // The unit added next is the place that pointers to `name` reach.
    void mark(const std::string& name);
    // A pointer (03 type lo hi) to the place marked `name`, before or after.
    void pointer(uint8_t type, const std::string& name);

    void textOpen() { instruction({0x17, 0x01}); }
    void textClose() { instruction({0x17, 0x00}); }
    void lineBreak() { byte(0x1F); }
    void newBox() { byte(0x1A); }
    void wait() { byte(0x1B); }
    void pause() { instruction({0x1D, 0xFF, 0x0F}); }
    void selection(uint8_t a, uint8_t b) { instruction({0x17, 0x40, a, b}); }
    void item(uint8_t a, uint8_t b) { instruction({0x17, 0x80, a, b}); }
    void portrait(uint8_t a, uint8_t b) { instruction({0x18, a, b}); }

    // Lays the stanzas out and resolves every pointer into `block`.
    // @return kBuilt, or the first fault met (block is then left empty).
    BuildResult build(Bytes& block) const;

private:
    struct Draft {
        uint8_t label[2];
        Bytes bytes;
    };
    struct Place {
        size_t stanza;
        size_t at;
    };
    struct Pointer {
        Place operand;  // where the two target bytes go
        std::string name;
    };
    bool inStanza();

    std::vector<Draft> stanzas_;
    std::map<std::string, Place> marks_;
    std::vector<Pointer> pointers_;
    bool outside_ = false;
    bool repeated_ = false;
};

}  // namespace demo

#endif
