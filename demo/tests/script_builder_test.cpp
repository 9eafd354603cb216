#include "script_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "files.h"

namespace {

using demo::Bytes;
using demo::ScriptBuilder;

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(ScriptBuilder, LaysOutTableStanzasPaddingAndPointers) {
    ScriptBuilder s;
    s.stanza(0xAA, 0xBB);
    s.text("Hi");
    s.pointer(0x10, "next");  // forward, into the second stanza
    s.stanza(0xCC, 0xDD);
    s.textOpen();
    s.mark("next");
    s.text("!");
    Bytes block;
    ASSERT_EQ(s.build(block), demo::kBuilt);
    EXPECT_EQ(vt::hex(str(block)), vt::hex(vt::bytes({
                                       0x10, 0x00, 0x00, 0x00,  // table size 4 * 2 + 8
                                       0xAA, 0xBB, 0x00, 0x00,  // stanza 0 at 0
                                       0xCC, 0xDD, 0x01, 0x00,  // stanza 1 at 1 * 8
                                       0xFF, 0xFF, 0xFF, 0xFF,  // end marker
                                       'H', 'i', 0x03, 0x10, 0x0A, 0x00, 0x00, 0x00,  // target 10: after 17 01
                                       0x17, 0x01, '!', 0x00, 0x00, 0x00, 0x00, 0x00,
                                   })));
}

TEST(ScriptBuilder, StanzaOfEightBytesTakesNoPadding) {
    ScriptBuilder s;
    s.stanza(1, 0);
    s.text("12345678");
    s.stanza(2, 0);
    s.text("123456789");
    s.stanza(3, 0);
    Bytes block;
    ASSERT_EQ(s.build(block), demo::kBuilt);
    ASSERT_EQ(block.size(), 20u + 8 + 16);
    EXPECT_EQ(block[4 + 2], 0);   // starts 0, 8 and 24: the nine bytes take two units
    EXPECT_EQ(block[8 + 2], 1);
    EXPECT_EQ(block[12 + 2], 3);
}

TEST(ScriptBuilder, NoStanzaGivesTheEmptyTable) {
    Bytes block;
    ASSERT_EQ(ScriptBuilder().build(block), demo::kBuilt);
    EXPECT_EQ(str(block), vt::bytes({0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ScriptBuilder, FaultsLeaveNoBlock) {
    struct Case {
        const char* what;
        void (*make)(ScriptBuilder&);
        demo::BuildResult result;
    } cases[] = {
        {"unit before any stanza", [](ScriptBuilder& s) { s.text("x"); s.stanza(0, 0); }, demo::kUnitOutsideStanza},
        {"pointer to no mark", [](ScriptBuilder& s) { s.stanza(0, 0); s.pointer(0x10, "nowhere"); }, demo::kUnknownMark},
        {"one name, two places",
         [](ScriptBuilder& s) { s.stanza(0, 0); s.mark("a"); s.text("x"); s.mark("a"); }, demo::kRepeatedMark},
        {"target past 16 bits",
         [](ScriptBuilder& s) {
             s.stanza(0, 0);
             s.text(std::string(70000, 'x').c_str());
             s.mark("far");
             s.text("y");
             s.pointer(0x10, "far");
         },
         demo::kBlockTooLarge},
    };
    for (const Case& c : cases) {
        ScriptBuilder s;
        c.make(s);
        Bytes block(3, 1);
        EXPECT_EQ(s.build(block), c.result) << c.what;
        EXPECT_TRUE(block.empty()) << c.what;
    }
}

}  // namespace
