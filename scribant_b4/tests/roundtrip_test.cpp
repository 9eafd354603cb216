#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "b4_test_util.h"
#include "files.h"

namespace {

// Builds random blocks in the shape that survives dump and insert byte for
// byte: stanzas one after another in table order, every instruction inside
// its stanza, every pointer aimed at a unit boundary later in its own stanza.
class BlockMaker {
public:
    explicit BlockMaker(unsigned seed) : rng_(seed) {}

    std::string block() {
        std::vector<std::string> stanzas;
        std::vector<int> labels;
        size_t at = 0;
        int n = pick(0, 12);
        for (int k = 0; k < n; k++) {
            Stanza st = stanza();
            at = (at + 7) / 8 * 8;
            aim(&st, at);
            at += st.bytes.size();
            stanzas.push_back(st.bytes);
            labels.push_back(pick(0, 0xFFFF));
        }
        return b4test::make_block(stanzas, labels);
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A byte that begins no instruction of the format.
    unsigned char text_byte() {
        static const std::string opcodes = "\x03\x04\x05\x06\x08\x09\x0A\x0B\x0C\x0D\x0F\x10\x11\x14\x15\x17\x18\x1C\x1D";
        for (;;) {
            unsigned char b = (unsigned char)pick(0, 255);
            if (opcodes.find((char)b) == std::string::npos) return b;
        }
    }

    std::string instruction() {
        static const unsigned char ops[] = {0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                            0x0F, 0x10, 0x11, 0x14, 0x15, 0x18, 0x1C, 0x1D};
        static const int lens[] = {4, 2, 3, 4, 4, 5, 7, 3, 2, 2, 2, 8, 4, 6, 5, 3, 2, 3};
        int form = pick(0, 24);
        if (form < 18) {
            std::string s(1, (char)ops[form]);
            for (int i = 1; i < lens[form]; i++) s += (char)pick(0, 255);
            if (ops[form] == 0x03 && s[1] == 0x10) s[1] = 0x11;  // pointers are made apart
            if (ops[form] == 0x1D && pick(0, 3) == 0) s = "\x1D\xFF\x0F";
            return s;
        }
        switch (form) {
            case 18: return std::string("\x17\x00", 2);
            case 19: return "\x17\x01";
            case 20: return std::string("\x17\x20") + (char)pick(0, 255) + (char)pick(0, 255);
            case 21: return "\x17\x40";
            case 22: return std::string("\x17\x80") + (char)pick(0, 255) + (char)pick(0, 255);
            default: {
                // 17 with a second byte of no text element: shown as {17}
                unsigned char b;
                do b = text_byte(); while (b == 0x00 || b == 0x01 || b == 0x20 || b == 0x40 || b == 0x80);
                return std::string(1, '\x17') + (char)b;
            }
        }
    }

    struct Stanza {
        std::string bytes;
        std::vector<size_t> boundaries, pointers;  // offsets in the stanza
    };

    Stanza stanza() {
        Stanza st;
        int units = pick(0, 30);
        for (int u = 0; u < units; u++) {
            st.boundaries.push_back(st.bytes.size());
            int kind = pick(0, 9);
            if (kind < 5) {
                st.bytes += (char)text_byte();
            } else if (kind < 8) {
                std::string ins = instruction();
                bool shownAsText = (unsigned char)ins[0] == 0x17 && ins.size() == 2 && ins[1] != 0x00 &&
                                   ins[1] != 0x01 && ins[1] != 0x40;
                if (shownAsText) st.boundaries.push_back(st.bytes.size() + 1);  // {17}, then its byte afresh
                st.bytes += ins;
            } else {
                st.pointers.push_back(st.bytes.size());
                st.bytes += std::string("\x03\x10\x00\x00", 4);
            }
        }
        return st;
    }

    // Aims each pointer at a boundary after it in its stanza (one without
    // such a boundary keeps 00 00: it gets no ref mark and stays unresolved).
    void aim(Stanza* st, size_t at) {
        for (size_t ptr : st->pointers) {
            std::vector<size_t> later;
            for (size_t b : st->boundaries)
                if (b > ptr) later.push_back(b);
            if (later.empty()) continue;
            size_t target = at + later[(size_t)pick(0, (int)later.size() - 1)];
            st->bytes[ptr + 2] = (char)(target & 0xFF);
            st->bytes[ptr + 3] = (char)(target >> 8);
        }
    }

    std::mt19937 rng_;
};

TEST(B4RoundTrip, GeneratedBlocksComeBackByteForByte) {
    BlockMaker maker(20261220);
    size_t refMarks = 0;
    for (int i = 0; i < 300; i++) {
        std::string x = maker.block();
        b4test::DumpOut d = b4test::dump(x);
        ASSERT_EQ(d.result, b4::kB4Ok);
        b4test::InsertOut y = b4test::insert(b4test::lf(d.text));
        ASSERT_EQ(y.result, b4::kB4Ok) << i;
        ASSERT_EQ(vt::hex(y.block), vt::hex(x)) << i;
        EXPECT_EQ(b4test::dump(y.block).text, d.text) << i;
        for (size_t at = d.text.find("<ref "); at != std::string::npos; at = d.text.find("<ref ", at + 1)) refMarks++;
    }
    EXPECT_GT(refMarks, 100u);  // the pointers really are resolved, not left 00 00
}

// Stanza 0 (0..7) ends in 17, which sees the next byte of the block, 'B',
// and is shown as "{17}"; stanza 1 is empty; stanza 2 starts again at 0.
// Laid out anew, stanza 0 is followed by stanza 2's first byte, 00: its 17
// now dumps as a text end tag that runs one byte past the stanza, and a
// second pass stores that tag whole, followed by fill.
TEST(B4RoundTrip, OpcodeShownAsTextAtAStanzaEndSettlesAfterASecondPass) {
    std::string x = vt::bytes({0x14, 0, 0, 0, 0x4C, 0, 0, 0, 0x4C, 1, 1, 0, 0x4C, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                               0x00, 'A', 'A', 'A', 'A', 'A', 'A', 0x17, 'B'});
    b4test::DumpOut d1 = b4test::dump(x);
    EXPECT_EQ(d1.text, vt::crlf(b4test::dump_text({"{00}AAAAAA{17}", "", "{00}AAAAAA{17}B"})));
    b4test::InsertOut y = b4test::insert(b4test::lf(d1.text));
    b4test::DumpOut d2 = b4test::dump(y.block);
    EXPECT_EQ(d2.text, vt::crlf(b4test::dump_text({"{00}AAAAAA\n</text>", "", "{00}AAAAAA{17}B"})));
    b4test::InsertOut y2 = b4test::insert(b4test::lf(d2.text));
    b4test::DumpOut d3 = b4test::dump(y2.block);
    EXPECT_EQ(d3.text,
              vt::crlf(b4test::dump_text({"{00}AAAAAA\n</text>{00}{00}{00}{00}{00}{00}{00}", "", "{00}AAAAAA{17}B"})));
    b4test::InsertOut y3 = b4test::insert(b4test::lf(d3.text));
    EXPECT_EQ(vt::hex(y3.block), vt::hex(y2.block));
}

}  // namespace
