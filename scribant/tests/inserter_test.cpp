// The insert operation: encoding stanzas of dump text, the pointer fix-up
// and the rewritten script file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files.h"
#include "report_text.h"
#include "inserter.h"
#include "result.h"
#include "script_fixture.h"
#include "script_output.h"

namespace {

using vt::crlf;

struct Encoded {
    int result;
    std::string bytes;   // the text area written
    std::string label;
    std::string console;
    size_t cursor;
};

// Encodes one stanza whose dump text (line feeds as in memory) is text;
// book, when given, keeps the pointer bookkeeping.
Encoded encode(const std::string& text, PointerBook* book = nullptr) {
    std::unique_ptr<PointerBook> own(pointer_book_new());
    if (book == nullptr) book = own.get();
    Encoded e{0, "", "", "", 0};
    Report report = vt::report_into(&e.console);
    unsigned char area[256] = {0};
    unsigned char entry[4] = {0};
    size_t cursor = 0, w = 0;
    e.result = VEST_inserisciStanza(text.data(), text.size(), &cursor, area, sizeof area, &w, entry, book, &report);
    e.bytes.assign(reinterpret_cast<char*>(area), w);
    e.label.assign(reinterpret_cast<char*>(entry), 2);
    e.cursor = cursor;
    return e;
}

std::string stanza(const std::string& content) { return "\n<stanza label=\"0102\">" + content + "\n</stanza>"; }
std::string padded(std::string s) {
    s.resize((s.size() + 7) / 8 * 8, '\0');
    return s;
}

TEST(StanzaEncoder, ElementsAndTableTextsGiveTheirBytes) {
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"\n<op03 value=\"01ab03\"/>", vt::bytes({0x03, 0x01, 0xAB, 0x03})},
        {"\n<op04 value=\"AB\"/>\n<op05 value=\"01CD\"/>", vt::bytes({0x04, 0xAB, 0x05, 0x01, 0xCD})},
        {"\n<op06 value=\"0102EF\"/>\n<op07 value=\"0102030405\"/>", vt::bytes({0x06, 1, 2, 0xEF, 0x07, 1, 2, 3, 4, 5})},
        {"\n<op08 value=\"010203\"/>\n<op09 value=\"01020304\"/>", vt::bytes({0x08, 1, 2, 3, 0x09, 1, 2, 3, 4})},
        {"\n<op0A value=\"010203040506\"/>", vt::bytes({0x0A, 1, 2, 3, 4, 5, 6})},
        {"\n<op0B value=\"0102\"/>\n<op0C value=\"ff\"/>\n<op0D value=\"00\"/>", vt::bytes({0x0B, 1, 2, 0x0C, 0xFF, 0x0D, 0})},
        {"\n<op0E value=\"010203\"/>\n<op0F value=\"1A\"/>", vt::bytes({0x0E, 1, 2, 3, 0x0F, 0x1A})},
        {"\n<op10 value=\"01020304050607\"/>", vt::bytes({0x10, 1, 2, 3, 4, 5, 6, 7})},
        {"\n<op11 value=\"010203\"/>\n<op14 value=\"0102030405\"/>", vt::bytes({0x11, 1, 2, 3, 0x14, 1, 2, 3, 4, 5})},
        {"\n<op15 value=\"01020304\"/>\n<op16 value=\"0102\"/>", vt::bytes({0x15, 1, 2, 3, 4, 0x16, 1, 2})},
        {"\n<text>A\nB\n<wait/>\n</text>", vt::bytes({0x17, 0x01, 0x41, 0x1F, 0x42, 0x1B, 0x17, 0x00})},
        {"\n<unk value=\"A1B2\"/>\n<selection value=\"0003\"/>", vt::bytes({0x17, 0x20, 0xA1, 0xB2, 0x17, 0x40, 0, 3})},
        {"\n<item num=\"1234\"/>\n<portrait num=\"029c\"/>", vt::bytes({0x17, 0x80, 0x12, 0x34, 0x18, 0x02, 0x9C})},
        {"{17}\n<op05 value=\"0B0C\"/>", vt::bytes({0x17, 0x05, 0x0B, 0x0C})},
        {"\n<op1C value=\"44\"/>\n<pause/>", vt::bytes({0x1C, 0x44, 0x1D, 0xFF, 0x0F})},
        {"\n<op1D value=\"FF10\"/>\n<op1D value=\"000102\"/>", vt::bytes({0x1D, 0xFF, 0x10, 0x1D, 0, 1, 2})},
        {"\n<op1E value=\"07\"/>", vt::bytes({0x1E, 0x07})},
        {"{00}{01}{02}\n<new/>\n<wait/>\n", vt::bytes({0, 1, 2, 0x1A, 0x1B, 0x1F})},
        {" <;{{}}~{7F}{8C}{FF}", vt::bytes({0x20, 0x3C, 0x7B, 0x7D, 0x7E, 0x7F, 0x8C, 0xFF})},
        {"\xE0\xE8\xE9\xEC\xF2\xF9\xC0\xC8\xC9\xCC\xD2\xD9",
         vt::bytes({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B})},
    };
    for (const Case& c : cases) {
        Encoded e = encode(stanza(c.text));
        EXPECT_EQ(e.result, kOk) << c.text;
        EXPECT_EQ(vt::hex(e.bytes), vt::hex(padded(c.bytes))) << c.text;
        EXPECT_EQ(e.console, "") << c.text;
        EXPECT_EQ(e.label, vt::bytes({0x01, 0x02}));
    }
}

TEST(StanzaEncoder, PointerBookkeeping) {
    // ref 7 before its ptr, ptr 0 at byte 1, ref 0 after it at byte 5
    std::unique_ptr<PointerBook> book(pointer_book_new());
    Encoded e = encode(stanza("\n<ref type=\"10\" num=\"0007\"/>A\n<ptr type=\"20\" num=\"0000\"/>"
                              "\n<ref type=\"20\" num=\"0000\"/>B\n<ptr type=\"10\" num=\"0007\"/>"),
                       book.get());
    ASSERT_EQ(e.result, kOk);
    EXPECT_EQ(vt::hex(e.bytes), vt::hex(padded(vt::bytes({0x41, 0x03, 0x20, 0, 0, 0x42, 0x03, 0x10, 0, 0}))));
    EXPECT_EQ(book->numPtr, 2u);
    EXPECT_EQ(book->numRef, 2u);
    EXPECT_EQ(book->ptr[0], 3u);  // the two target bytes
    EXPECT_EQ(book->ptr[7], 8u);
    EXPECT_EQ(book->ref[7], 0u);
    EXPECT_EQ(book->ref[0], 5u);
}

TEST(StanzaEncoder, WhatMatchesNoTemplateAndNoText) {
    struct Case {
        std::string text;
        std::string bytes;
        std::string console;
    } cases[] = {
        // one digit too few: the line feed is 1F, the < is dropped, the
        // rest is text
        {"\n<op04 value=\"7\"/>", "\x1F" "op04 value=\"7\"/>", "Carattere non valido, impossibile inserire: <\n"},
        {"a<b", "ab", "Carattere non valido, impossibile inserire: <\n"},
        // "{0a}}}": the { goes, 0 and a are text, }} is 7D, the last } goes
        {"{0a}}}", "0a}",
         "Carattere non valido, impossibile inserire: {\nCarattere non valido, impossibile inserire: }\n"},
        {"x\xE4y", "xy", "Carattere non valido, impossibile inserire: \xE4\n"},
        // a placeholder pair that is no hexadecimal number refuses the element
        {"\n<op04 value=\"G1\"/>", "\x1F" "op04 value=\"G1\"/>", "Carattere non valido, impossibile inserire: <\n"},
    };
    for (const Case& c : cases) {
        Encoded e = encode(stanza(c.text));
        EXPECT_EQ(e.result, kOk) << c.text;
        EXPECT_EQ(e.bytes, padded(c.bytes)) << c.text;
        EXPECT_EQ(e.console, c.console) << c.text;
    }
}

TEST(StanzaEncoder, StanzaEndsOnTheNextMultipleOfEight) {
    Encoded e = encode(stanza("0123456789ABC") + "rest");
    ASSERT_EQ(e.result, kOk);
    EXPECT_EQ(e.bytes, std::string("0123456789ABC") + std::string(3, '\0'));
    EXPECT_EQ(e.cursor, stanza("0123456789ABC").size());
    e = encode(stanza(""));
    EXPECT_EQ(e.result, kOk);
    EXPECT_EQ(e.bytes, "");
}

TEST(StanzaEncoder, MalformedStartAndTextEndingInside) {
    for (const char* s : {"", "<stanza label=\"0102\">", "\n<stanza label=\"012\">", "\n<stanza label=\"0102\" >"})
        EXPECT_EQ(encode(s).result, kMalformedStanza) << s;
    for (const char* s : {"\n<stanza label=\"0102\">", "\n<stanza label=\"0102\">abc", "\n<stanza label=\"0102\">abc\n</stanz"})
        EXPECT_EQ(encode(s).result, kTextEndsInStanza) << s;
}

TEST(StanzaEncoder, NeverWritesPastTheArea) {
    std::unique_ptr<PointerBook> book(pointer_book_new());
    std::string text = stanza("ABCDEFGHIJ");
    unsigned char area[9] = {0};  // one byte more than the encoder is given
    unsigned char entry[4];
    size_t cursor = 0, w = 0;
    EXPECT_EQ(VEST_inserisciStanza(text.data(), text.size(), &cursor, area, 8, &w, entry, book.get(), nullptr),
              kBeyondFormatLimits);
    EXPECT_EQ(area[8], 0);
}

// ---- the whole insert --------------------------------------------------------

TEST(Inserter, EmptyDumpGivesABlockOfEightBytes) {
    std::string file = st::script_of(st::block_of({{1, 2, "Hello"}}));
    st::InsertRun r = st::insert("<vestriaDump version=\"0.1b9\" numStanze=\"0000\">", file);
    ASSERT_EQ(r.result, kOk);
    std::string want = st::script_of(vt::bytes({8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // the block shrank from 20 to 8 bytes
    for (int k = 0; k < 10; k++) vt::put_le32(want, 132 + 8 * k, 1000 + 8 * k - 12);
    vt::put_le32(want, 232, 77 - 12);
    EXPECT_EQ(vt::hex(r.file), vt::hex(want));
    // the word at 232 moves also from 0, in 32-bit arithmetic
    vt::put_le32(file, 232, 0);
    r = st::insert("<vestriaDump version=\"0.1b9\" numStanze=\"0000\">", file);
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(vt::get_le32(r.file, 232), 0xFFFFFFF4u);
    EXPECT_EQ(vt::get_le32(r.file, 120), 8u);
    EXPECT_EQ(vt::get_le32(r.file, 124), 256u);
}

TEST(Inserter, RefusalsLeaveTheScriptFileUntouched) {
    std::string file = st::script_of(st::block_of({{1, 2, "Hello"}}));
    const std::string root1 = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">";
    struct Case {
        const char* what;
        std::string dump;  // in memory form, written with CR LF
        int result;
        std::string console;
    } cases[] = {
        {"older version", "<vestriaDump version=\"0.1b4\" numStanze=\"0001\">", kNotThisVersion, ""},
        {"no dump text", "", kNotThisVersion, ""},
        {"numStanze with three digits", "<vestriaDump version=\"0.1b9\" numStanze=\"001\">", kNotThisVersion, ""},
        {"fewer stanzas than numStanze",
         "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">\n<stanza label=\"0000\">\n</stanza>\n</vestriaDump>",
         kMalformedStanza, ""},
        {"text between stanzas", root1 + " \n<stanza label=\"0000\">\n</stanza>", kMalformedStanza, ""},
        {"numStanze far beyond the stanzas present",
         "<vestriaDump version=\"0.1b9\" numStanze=\"FFFF\">\n<stanza label=\"0000\">\n</stanza>", kMalformedStanza, ""},
        {"ends inside a stanza", root1 + "\n<stanza label=\"0000\">Hel", kTextEndsInStanza, ""},
        {"ptr number missing",
         root1 + "\n<stanza label=\"0000\">\n<ref type=\"10\" num=\"0000\"/>\n<ptr type=\"10\" num=\"0001\"/>\n</stanza>",
         kBadPointerNumbers, ""},
        {"ptr number repeated",
         root1 + "\n<stanza label=\"0000\">\n<ref type=\"10\" num=\"0000\"/>\n<ref type=\"10\" num=\"0001\"/>"
                 "\n<ptr type=\"10\" num=\"0000\"/>\n<ptr type=\"10\" num=\"0000\"/>\n</stanza>",
         kBadPointerNumbers, ""},
        {"ptr number beyond those recorded, ref mark missing",
         root1 + "\n<stanza label=\"0000\">\n<ptr type=\"10\" num=\"0000\"/>\n<ptr type=\"10\" num=\"0005\"/>"
                 "\n<ref type=\"10\" num=\"0000\"/>\n</stanza>",
         kBadPointerNumbers, "Riferimenti e puntatori in numero diverso O___O\n"},
    };
    for (const Case& c : cases) {
        st::InsertRun r = st::insert(crlf(c.dump), file);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.console, c.console) << c.what;
        EXPECT_EQ(r.file, file) << c.what;
        EXPECT_EQ(r.files, (std::vector<std::string>{"s.dat", "s.txt"})) << c.what;
    }
}

TEST(Inserter, PositionsBeyondTheSixteenBitLimitsAreRefused) {
    std::string file = st::script_of(st::block_of({{1, 2, "Hello"}}));
    const std::string big(70000, 'A');
    // a ref mark past 64 KB of text area
    std::string dump = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0000\">\n<ptr type=\"10\" num=\"0000\"/>" +
                       big + "\n<ref type=\"10\" num=\"0000\"/>\n</stanza>";
    st::InsertRun r = st::insert(crlf(dump), file);
    EXPECT_EQ(r.result, kBeyondFormatLimits);
    EXPECT_EQ(r.file, file);
    // the same text before the ref mark's own pointer, which lies past 64 KB:
    // a pointer may lie anywhere, only its target is limited
    dump = "<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0000\">\n<ref type=\"10\" num=\"0000\"/>" + big +
           "\n<ptr type=\"10\" num=\"0000\"/>\n</stanza>";
    r = st::insert(crlf(dump), file);
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(r.file.substr(st::kHeaderSize + 12 + 70000, 4), vt::bytes({0x03, 0x10, 0, 0}));
    // a stanza starting past 0xFFFF * 8
    dump = "<vestriaDump version=\"0.1b9\" numStanze=\"0002\">\n<stanza label=\"0000\">" + std::string(524288, 'A') +
           "\n</stanza>\n<stanza label=\"0000\">\n</stanza>";
    r = st::insert(crlf(dump), file);
    EXPECT_EQ(r.result, kBeyondFormatLimits);
    EXPECT_EQ(r.file, file);
}

TEST(Inserter, UnusableScriptFilesAreRefused) {
    const std::string dump = crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0102\">Hi\n</stanza>");
    std::string good = st::script_of(st::block_of({{1, 2, "Hello"}}));
    auto with_word = [&](size_t at, uint32_t v) {
        std::string f = good;
        vt::put_le32(f, at, v);
        return f;
    };
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"too short for the header words", std::string(127, '\0')},
        {"block offset past the end", with_word(124, 0x10000)},
        {"block past the end", with_word(120, 0x1000)},
    };
    for (const Case& c : cases) {
        st::InsertRun r = st::insert(dump, c.file);
        EXPECT_EQ(r.result, kFileFailed) << c.what;
        EXPECT_EQ(r.file, c.file) << c.what;
    }
}

TEST(Inserter, OnlyWordsBeforeTheBlockAreMoved) {
    // the block begins at 144: the words at 132 and 140 lie before it;
    // 148 .. 204 and 232 would lie inside the new block and stay its bytes
    std::string file(144, '\0');
    vt::put_le32(file, 120, 0);
    vt::put_le32(file, 124, 144);
    vt::put_le32(file, 132, 500);
    vt::put_le32(file, 140, 600);
    const std::string dump = crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0102\">Hi\n</stanza>");
    st::InsertRun r = st::insert(dump, file);
    ASSERT_EQ(r.result, kOk);
    // a block of 20 bytes: table of 12, "Hi" padded to 8
    std::string want = file + vt::bytes({12, 0, 0, 0, 1, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'H', 'i', 0, 0, 0, 0, 0, 0});
    vt::put_le32(want, 120, 20);
    vt::put_le32(want, 132, 520);
    vt::put_le32(want, 140, 620);
    EXPECT_EQ(vt::hex(r.file), vt::hex(want));
    // a block at 0 overlaps even the words at 120 and 124: nothing moves
    // (block of 128 bytes: header word 8, end marker, size 128 at 120 and
    // offset 0 at 124 inside its text area)
    std::string atZero(128, '\0');
    vt::put_le32(atZero, 0, 8);
    vt::put_le32(atZero, 4, 0xFFFFFFFFu);
    vt::put_le32(atZero, 120, 128);
    r = st::insert("<vestriaDump version=\"0.1b9\" numStanze=\"0000\">", atZero);
    ASSERT_EQ(r.result, kOk);
    EXPECT_EQ(vt::hex(r.file), vt::hex(atZero.substr(0, 8)));
}

TEST(Inserter, FailedWriteLeavesTheScriptFileAndNoNewFile) {
    std::string file = st::script_of(st::block_of({{1, 2, "Hello"}}));
    const std::string dump = crlf("<vestriaDump version=\"0.1b9\" numStanze=\"0001\">\n<stanza label=\"0102\">Hi!\n</stanza>");
    st::InsertRun r = st::insert(dump, file, 0);
    EXPECT_EQ(r.result, kScriptWriteFailed);
    EXPECT_EQ(r.file, file);
    EXPECT_EQ(r.files, (std::vector<std::string>{"s.dat", "s.txt"}));
}

// The new file's name beside it does not grow with the path, so a long
// path is no reason to refuse.
TEST(Inserter, ScriptFileNamedByALongPathIsReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to move or remove a file named by a path this long";
#endif
    vt::ScratchDir d;
    vt::write_file(d.path("s.dat"), "old");
    std::string longName = d.dir();
    while (longName.size() < 1100) longName += "/.";
    longName += "/s.dat";
    const std::string file = st::script_of(st::block_of({{1, 2, "Hello"}}));
    std::vector<unsigned char> bytes(file.begin(), file.end());
    EXPECT_EQ(write_script_file(longName.c_str(), bytes.data(), bytes.size()), kOk);
    EXPECT_EQ(vt::read_file(d.path("s.dat")), file);
    EXPECT_EQ(d.list(), (std::vector<std::string>{"s.dat"}));
}

}  // namespace
