#include "sample_script.h"

#include "script_file.h"

namespace demo {

namespace {

constexpr uint8_t kJump = 0x10;  // the two pointer types of the game
constexpr uint8_t kCall = 0x20;

void gate(ScriptBuilder& s) {
    s.stanza(0x01, 0x00);
    s.mark("gate");
    s.portrait(0x00, 0x03);
    s.textOpen();
    s.text("Welcome to Harrowmere, traveller.");
    s.lineBreak();
    s.text("The old bridge to the north fell into the river.");
    s.wait();
    s.newBox();
    s.pause();
    s.mark("question");
    s.text("Will you help us build it again?");
    s.textClose();
    s.selection(0x00, 0x02);
    s.textOpen();
    s.text("Yes, gladly.");
    s.lineBreak();
    s.text("Not today.");
    s.textClose();
    s.pointer(kJump, "accept");
    s.pointer(kJump, "refuse");
}

void accept(ScriptBuilder& s) {
    s.stanza(0x02, 0x00);
    s.mark("accept");
    s.textOpen();
    s.text("Thank you! Speak to Marta at the mill.");
    s.wait();
    s.textClose();
    s.item(0x00, 0x05);
    s.textOpen();
    s.text("You received a coil of rope.");
    s.textClose();
    s.instruction({0x03, 0x30, 0x01, 0x00});  // an op03 that is no pointer
    s.pointer(kCall, "mill");
}

void refuse(ScriptBuilder& s) {
    s.stanza(0x03, 0x00);
    s.mark("refuse");
    s.textOpen();
    s.text("I understand. The road is long.");
    s.pause();
    s.text("Come back if you change your mind.");
    s.textClose();
    s.pointer(kCall, "question");  // back into the middle of the first stanza
}

void mill(ScriptBuilder& s) {
    s.stanza(0x10, 0x01);
    s.mark("mill");
    s.portrait(0x00, 0x07);
    s.textOpen();
    s.text("Marta: So the mayor sent you.");
    s.lineBreak();
    s.text("Bring me three planks of oak.");
    s.byte(0x12);  // a code below 20 of no known length
    s.newBox();
    s.mark("planks");
    s.text("The forest lies past the well.");
    s.wait();
    s.textClose();
    s.instruction({0x0C, 0x01});
    s.byte(0x17);                       // 17 with an unknown second byte, which ...
    s.instruction({0x05, 0x0B, 0x0C});  // ... the game reads as an op05 of its own
    s.pointer(kJump, "planks");   // a place earlier in the same stanza
}

void sign(ScriptBuilder& s) {
    s.stanza(0x11, 0x01);
    s.textOpen();
    s.text("A sign by the well:");
    s.lineBreak();
    s.text("Drink, rest, and go in peace.");
    s.byte(0x9A);  // a glyph without a printable form
    s.textClose();
    s.instruction({0x1E, 0x07});
    s.pointer(kJump, "gate");  // the very first byte of the text area
}

}  // namespace

BuildResult sampleScriptBlock(Bytes& block) {
    ScriptBuilder s;
    gate(s);
    accept(s);
    refuse(s);
    mill(s);
    sign(s);
    return s.build(block);
}

BuildResult sampleScriptFile(Bytes& file) {
    Bytes block;
    BuildResult r = sampleScriptBlock(block);
    if (r != kBuilt) return r;
    makeScriptFile(block, file);
    return kBuilt;
}

}  // namespace demo
