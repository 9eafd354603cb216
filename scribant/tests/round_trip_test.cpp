// Dump, then insert: unchanged dumps rebuild the file byte for byte, edited
// dumps move stanzas, pointer targets and header words as they must.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files.h"
#include "opcodes.h"
#include "result.h"
#include "script_fixture.h"
#include "templates.h"

namespace {

using vt::crlf;

// ---- generated script files that meet the round-trip conditions ------------

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    std::string script() {
        std::vector<st::Stanza> stanzas(pick(0, 12));
        for (st::Stanza& s : stanzas) {
            s.label0 = (unsigned char)pick(0, 255);
            s.label1 = (unsigned char)pick(0, 255);
            size_t units = pick(0, 3) == 0 ? 0 : pick(1, 40);
            for (size_t u = 0; u < units; u++) s.bytes += unit();
        }
        std::string block = st::block_of(stanzas);
        aim_pointers(block);
        std::vector<int> zero;
        for (int k = 0; k < 10; k++)
            if (pick(0, 2) == 0) zero.push_back(k);
        return st::script_of(block, std::string(pick(0, 20), 'T'), zero);
    }

private:
    size_t pick(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }
    unsigned char byte() { return (unsigned char)pick(0, 255); }

    // One unit: any instruction of the opcode table or a text byte.  A 17
    // with an unknown second byte is followed by the unit that byte begins.
    std::string unit() {
        static const unsigned char kText[] = {0x00, 0x01, 0x02, 0x12, 0x13, 0x19, 0x1A, 0x1B, 0x1F, 0x20, 0x3C,
                                              0x41, 0x7B, 0x7D, 0x7F, 0x80, 0x85, 0x8B, 0x8C, 0x9A, 0xFF};
        size_t kind = pick(0, 9);
        if (kind < 4) return std::string(1, (char)kText[pick(0, sizeof kText - 1)]);
        if (kind == 4) return std::string(1, (char)pick(0x41, 0x5A));
        if (kind == 5) return vt::bytes({0x03, pick(0, 1) ? 0x10 : 0x20, 0, 0});  // aimed later
        if (kind == 6) {
            std::string next;
            do next = unit();
            while (next[0] == 0x00 || next[0] == 0x01 || next[0] == 0x20 || next[0] == 0x40 || (unsigned char)next[0] == 0x80);
            return "\x17" + next;
        }
        // an element other than ptr and ref, operands at random
        int e = (int)pick(kElOp03, kElementCount - 1);
        const Element& el = kElements[e];
        std::string s(reinterpret_cast<const char*>(el.code), el.ncode);
        for (int i = 0; i < el.nvalues; i++) s += (char)byte();
        if (e == kElOp03 && (s[1] == 0x10 || s[1] == 0x20)) s[1] = 0x11;
        if (e == kElOp1D2) s[1] = (char)0xFF, s[2] = s[2] == 0x0F ? 0x0E : s[2];
        if (e == kElOp1D3 && (unsigned char)s[1] == 0xFF) s[1] = 0x00;
        return s;
    }

    // Walks every stanza as the dumper does, then points every pointer at
    // one of the unit boundaries.
    void aim_pointers(std::string& block) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(block.data());
        size_t header = vt::get_le32(block, 0), n = (header - 8) / 4, textLen = block.size() - header;
        std::vector<size_t> bounds, pointers;
        for (size_t k = 0; k < n; k++) {
            size_t start = 8 * (b[6 + 4 * k] | b[7 + 4 * k] << 8);
            size_t end = k + 1 < n ? 8 * (b[6 + 4 * (k + 1)] | b[7 + 4 * (k + 1)] << 8) : textLen;
            for (size_t a = start; a < end;) {
                Unit u = op_decode(b + header + a, textLen - a);
                ASSERT_LE(a + u.length, end) << "generated unit runs past its stanza";
                bounds.push_back(a);
                if (u.element == kElPtr) pointers.push_back(a);
                a += u.length;
            }
        }
        for (size_t p : pointers) vt::put_le16(block, header + p + 2, (uint16_t)bounds[pick(0, bounds.size() - 1)]);
    }

    std::mt19937 rng_;
};

TEST(RoundTrip, UnchangedDumpRebuildsTheFileByteForByte) {
    Generator g(20260);
    for (int i = 0; i < 300; i++) {
        std::string file = g.script();
        st::DumpRun d = st::dump(file);
        ASSERT_EQ(d.result, kOk) << i;
        st::InsertRun r = st::insert(d.text, file);
        ASSERT_EQ(r.result, kOk) << i;
        EXPECT_EQ(r.console, "") << i;
        ASSERT_EQ(vt::hex(r.file), vt::hex(file)) << i << "\n" << d.text;
    }
}

// ---- edited dumps ---------------------------------------------------------------
//
// Stanza 0 (label 1122), 24 bytes: 17 01 "Ciao a tutti, amici!" 17 00
// Stanza 1 (label 3344), 8 bytes: ptr 0 -> 32 (stanza 2), ptr 1 -> 4 ("ao")
// Stanza 2 (label 5566), 8 bytes: 17 01 "Fine" 17 00
// Header words 132.. are 1000 + 8k except word 3, which is 0; 232 is 77.

std::string text_of(const std::string& s) { return "\x17\x01" + s + std::string("\x17\x00", 2); }

std::string edited_file(const std::string& s0, size_t target0, size_t target1, int growth) {
    std::string ptrs = vt::bytes({0x03, 0x10, (int)(target0 & 0xFF), (int)(target0 >> 8), 0x03, 0x20,
                                  (int)(target1 & 0xFF), (int)(target1 >> 8)});
    std::string f = st::script_of(st::block_of({{0x11, 0x22, s0}, {0x33, 0x44, ptrs}, {0x55, 0x66, text_of("Fine")}}),
                                  "TAIL-DATA", {3});
    for (int k = 0; k < 10; k++)
        if (k != 3) vt::put_le32(f, 132 + 8 * k, 1000 + 8 * k + growth);
    vt::put_le32(f, 232, 77 + growth);
    return f;
}

const std::string kOriginal = edited_file(text_of("Ciao a tutti, amici!"), 32, 4, 0);

const std::string kDump = crlf(
    "<vestriaDump version=\"0.1b9\" numStanze=\"0003\">"
    "\n<stanza label=\"1122\">\n<text>Ci\n<ref type=\"20\" num=\"0001\"/>ao a tutti, amici!\n</text>\n</stanza>"
    "\n<stanza label=\"3344\">\n<ptr type=\"10\" num=\"0000\"/>\n<ptr type=\"20\" num=\"0001\"/>\n</stanza>"
    "\n<stanza label=\"5566\">\n<ref type=\"10\" num=\"0000\"/>\n<text>Fine\n</text>\n</stanza>"
    "\n</vestriaDump>");

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
}

TEST(RoundTrip, TheSampleDumpsAsExpected) {
    st::DumpRun d = st::dump(kOriginal);
    ASSERT_EQ(d.result, kOk);
    EXPECT_EQ(d.text, kDump);
}

TEST(RoundTrip, EditedDumpsMoveStanzasTargetsAndHeaderWords) {
    const std::string x100(100, 'x');
    struct Case {
        const char* what;
        std::string dump;
        std::string want;
        std::string console;
    } cases[] = {
        {"unchanged", kDump, kOriginal, ""},
        // 124 bytes, padded to 128: the block grows by 104
        {"longer by 100", replaced(kDump, "tutti", "tutti" + x100),
         edited_file(text_of("Ciao a tutti" + x100 + ", amici!"), 136, 4, 104), ""},
        // Windows-1252 letters become the game's bytes 80, 81 and 83; 30
        // bytes, padded to 32: the block grows by 8
        {"accented letters", replaced(kDump, "amici!", "citt\xE0 \xE8 cos\xEC"),
         edited_file(text_of("Ciao a tutti, citt\x80 \x81 cos\x83"), 40, 4, 8), ""},
        // 9 bytes, padded to 16: the block shrinks by 8
        {"shorter", replaced(kDump, "ao a tutti, amici!", "ao!"), edited_file(text_of("Ciao!"), 24, 4, -8), ""},
        // the ref mark moved behind "Ciao "
        {"ref mark moved",
         replaced(replaced(kDump, "\r\n<ref type=\"20\" num=\"0001\"/>", ""), "ao a ", "ao a \r\n<ref type=\"20\" num=\"0001\"/>"),
         edited_file(text_of("Ciao a tutti, amici!"), 32, 9, 0), ""},
        // a deleted ref mark: the warning, and target 0
        {"ref mark deleted", replaced(kDump, "\r\n<ref type=\"20\" num=\"0001\"/>", ""),
         edited_file(text_of("Ciao a tutti, amici!"), 32, 0, 0), "Riferimenti e puntatori in numero diverso O___O\n"},
        // a lone line feed (no CR) is read as one too
        {"lone line feed", replaced(kDump, "\r\n</text>\r\n</stanza>\r\n<stanza label=\"3344\">", "\n</text>\n</stanza>\n<stanza label=\"3344\">"),
         kOriginal, ""},
    };
    for (const Case& c : cases) {
        st::InsertRun r = st::insert(c.dump, kOriginal);
        EXPECT_EQ(r.result, kOk) << c.what;
        EXPECT_EQ(vt::hex(r.file), vt::hex(c.want)) << c.what;
        EXPECT_EQ(r.console, c.console) << c.what;
        EXPECT_EQ(vt::get_le32(r.file, 124), 256u) << c.what;
    }
}

TEST(RoundTrip, DumpTextEndsAtByte1A) {
    st::InsertRun r = st::insert(kDump + "\x1A" "garbage", kOriginal);
    EXPECT_EQ(r.result, kOk);
    EXPECT_EQ(r.file, kOriginal);
}

}  // namespace
