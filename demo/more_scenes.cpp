#include "more_scenes.h"

#include "script_file.h"

namespace demo {

namespace {

constexpr uint8_t kJump = 0x10;
constexpr uint8_t kCall = 0x20;

void forest(ScriptBuilder& s) {
    s.stanza(0x20, 0x00);
    s.mark("path");
    s.textOpen();
    s.text("The trees close in around the narrow path.");
    s.lineBreak();
    s.text("Something moves between the oaks.");
    s.wait();
    s.textClose();
    s.pointer(kJump, "wolf");
    s.stanza(0x21, 0x00);
    s.mark("wolf");
    s.portrait(0x00, 0x0A);
    s.textOpen();
    s.text("A grey wolf blocks the way!");
    s.newBox();
    s.text("Fight or run?");
    s.textClose();
    s.selection(0x00, 0x02);
    s.textOpen();
    s.text("Fight it.");
    s.lineBreak();
    s.text("Run back to the village.");
    s.textClose();
    s.pointer(kCall, "path");
    s.stanza(0x22, 0x00);
    s.textOpen();
    s.text("You cut three planks of oak.");
    s.pause();
    s.textClose();
    s.pointer(kJump, "wolf");
}

void inn(ScriptBuilder& s) {
    s.stanza(0x30, 0x00);
    s.mark("door");
    s.portrait(0x00, 0x04);
    s.textOpen();
    s.text("Innkeeper: Welcome to the Sleeping Fox.");
    s.lineBreak();
    s.text("A room costs ten coins for the night.");
    s.textClose();
    s.selection(0x00, 0x02);
    s.textOpen();
    s.text("I will take the room, thank you.");
    s.lineBreak();
    s.text("No, thank you very much.");
    s.textClose();
    s.pointer(kJump, "sleep");
    s.stanza(0x31, 0x00);
    s.mark("sleep");
    s.textOpen();
    s.text("You sleep soundly until the morning comes.");
    s.wait();
    s.textClose();
    s.pointer(kCall, "door");
}

BuildResult fileOf(void (*scene)(ScriptBuilder&), Bytes& file) {
    ScriptBuilder s;
    scene(s);
    Bytes block;
    BuildResult r = s.build(block);
    if (r == kBuilt) makeScriptFile(block, file);
    return r;
}

}  // namespace

BuildResult forestScriptFile(Bytes& file) { return fileOf(forest, file); }
BuildResult innScriptFile(Bytes& file) { return fileOf(inn, file); }

}  // namespace demo
