// Deltas that lie: each spelt out byte by byte, each stopped with its reason
// and no more output than the windows before it made.
#include <gtest/gtest.h>

#include <string>

#include "adler32.h"
#include "vcdiff_fixture.h"
#include "vest/bytes.h"

namespace {

// The length is spelt out because the last two bytes are zero: built from the literal alone, the
// string would stop after three bytes.
const std::string kHeader("\xD6\xC3\xC4\x00\x00", 5);

// Seven bits to a byte, highest group first, the top bit set on all but the last. For 1000 the low
// group is 0x68, and the 7 left over goes in front as 0x87. Zero still gives one byte, since the
// last byte is made before the loop.
std::string varint(uint64_t v) {
    std::string s(1, (char)(v & 0x7F));
    while ((v >>= 7) != 0) s.insert(s.begin(), (char)(0x80 | (v & 0x7F)));
    return s;
}

// One window; seg_size < 0: no segment.  adler: appended when given.
std::string window(uint8_t ind, long long seg_size, uint64_t seg_pos, uint64_t tlen, const std::string& data,
                   const std::string& inst, const std::string& addr, const std::string& adler = "") {
    // The section lengths are measured from the strings, so a case that lies about them has to
    // spell its window out by hand. The checksum counts in the length of the whole, but in none of
    // the three.
    std::string enc = varint(tlen) + '\0' + varint(data.size()) + varint(inst.size()) + varint(addr.size()) + adler +
                      data + inst + addr;
    std::string w(1, (char)ind);
    // A size of 0 still writes both fields. Nothing ties them to ind: the caller sets 1 or 2 there
    // when it gives a segment, and adds 4 when it gives adler.
    if (seg_size >= 0) w += varint((uint64_t)seg_size) + varint(seg_pos);
    return w + varint(enc.size()) + enc;
}

std::string be32(uint32_t v) {
    unsigned char b[4];
    write_be32(b, v);
    // Again an explicit length: 12345 is 00 00 30 39 and would otherwise come out empty.
    return std::string(reinterpret_cast<char*>(b), 4);
}

// Codes of the default table.
char add(int n) { return (char)(1 + n); }
// copy(0, 4) is 20 and copy(1, 4) is 36. Sizes 4 to 18 fit in the code; n = 3 gives the mode's
// first code, whose size follows as a varint.
char copy(int mode, int n) { return (char)(19 + 16 * mode + (n - 3)); }

const std::string kSource = "0123456789";

struct Bad {
    const char* name;
    std::string delta;
    std::string message;  // a part of the reason given
    size_t output = 0;    // bytes that made it out before
};

TEST(VcdiffHostile, EachLieIsStoppedWithItsReason) {
    std::string ok = window(1, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(2));  // "2345"
    // Used as a distance from a near address. The copy before it leaves 5 in the first near slot,
    // and 5 + 2^64 - 1 wraps to 4, which looks like a good address unless the overflow itself is
    // caught.
    std::string huge = "\x81\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F";                    // 2^64 - 1
    // Most cases bend one value of the good window. With a segment of 10, the first copy stands at
    // address 10: copying from 10 reads a byte not yet made, and going back 11 falls before 0. The
    // overflowing segment starts at 2^64 - 3, so adding its 5 bytes wraps to 2, within the source.
    // The hand-made window has a true total of 10 bytes but claims 50 of data.
    Bad cases[] = {
        {"not_a_delta", "PK\x03\x04\x14", "non è un delta VCDIFF"},
        {"cut_in_the_header", "\xD6\xC3", "più corto di un'intestazione"},
        {"another_version", std::string("\xD6\xC3\xC4\x01\x00", 5), "versione 1"},
        {"secondary_compression", std::string("\xD6\xC3\xC4\x00\x01\x02", 6), "compressione secondaria (codice 2)"},
        {"own_code_table", std::string("\xD6\xC3\xC4\x00\x02", 5), "tabella di codici propria"},
        {"unknown_window_bits", kHeader + window(0x09, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(2)),
         "bit sconosciuti"},
        {"segment_past_the_source", kHeader + window(1, 11, 0, 4, "", std::string(1, copy(0, 4)), varint(2)),
         "oltre la fine dell'origine"},
        {"segment_position_overflows", kHeader + window(1, 5, ~0ull - 2, 4, "", "", ""), "oltre la fine dell'origine"},
        {"copy_from_the_future", kHeader + window(1, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(10)),
         "non ancora scritto"},
        {"here_before_the_start", kHeader + window(1, 10, 0, 4, "", std::string(1, copy(1, 4)), varint(11)),
         "prima dell'inizio"},
        {"near_address_overflows",
         kHeader + window(1, 10, 0, 8, "", std::string(1, copy(0, 4)) + copy(2, 4), varint(5) + huge),
         "fuori misura"},
        {"more_bytes_than_the_window", kHeader + window(1, 10, 0, 3, "", std::string(1, copy(0, 4)), varint(2)),
         "oltre la fine della finestra"},
        {"fewer_bytes_than_the_window", kHeader + window(1, 10, 0, 9, "", std::string(1, copy(0, 4)), varint(2)),
         "danno 4 byte invece di 9"},
        {"add_past_its_data", kHeader + window(0, -1, 0, 5, "ab", std::string(1, add(5)), ""), "sezione dei dati finita"},
        {"sections_longer_than_the_window",
         kHeader + std::string("\x00\x0A", 2) + varint(4) + '\0' + varint(50) + varint(1) + varint(0) + "abcd" + add(4),
         "non corrispondono"},
        {"window_beyond_the_largest", kHeader + window(0, -1, 0, kVcdMaxWindow + 1, "", "", ""), "oltre il massimo"},
        {"cut_in_a_window", kHeader + window(1, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(2)).substr(0, 6),
         "finisce a metà"},
        {"wrong_checksum", kHeader + window(5, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(2), be32(12345)),
         "Adler-32 diversa"},
        {"second_window_lies", kHeader + ok + window(1, 10, 0, 4, "", std::string(1, copy(0, 4)), varint(99)),
         "finestra 2: copia da un punto non ancora scritto", 4},
        {"target_segment_past_the_output", kHeader + ok + window(2, 5, 0, 4, "", std::string(1, copy(0, 4)), varint(0)),
         "oltre il risultato già scritto", 4},
        {"size_varint_endless", kHeader + window(0, -1, 0, 4, "", std::string(1, add(0)) + "\x80\x80", ""),
         "istruzioni illeggibile"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        std::string out, why;
        EXPECT_EQ(vd::decode(kSource, b.delta, &out, &why), -1);
        EXPECT_NE(why.find(b.message), std::string::npos) << why;
        // Output grows by whole windows: where a good copy precedes the lie in the same window,
        // its bytes must not appear either.
        EXPECT_EQ(out.size(), b.output);
    }
}

TEST(VcdiffHostile, OutputStopsAtTheBoundGiven) {
    // Code 0 is a run with its size after it, so one data byte grows to 1000 and a tiny delta can
    // test the bound.
    std::string delta = kHeader + window(0, -1, 0, 1000, "x", std::string(1, '\0') + varint(1000), "");
    std::string out, why;
    EXPECT_EQ(vd::decode("", delta, &out, &why, 999), -1);
    EXPECT_NE(why.find("dimensione massima"), std::string::npos) << why;
    EXPECT_EQ(out, "");
    // The bound is inclusive: 1000 bytes pass at 1000 and fail at 999.
    ASSERT_EQ(vd::decode("", delta, &out, &why, 1000), 0) << why;
    EXPECT_EQ(out, std::string(1000, 'x'));
}

TEST(VcdiffDecoder, ReadsWhatOtherEncodersWrite) {
    // An application header, a checksum that holds, a copy that overlaps
    // its own output, and a window whose segment is earlier output.
    std::string first = window(5, 10, 0, 8, "", std::string(1, copy(0, 4)) + copy(1, 4), varint(6) + varint(2),
                               be32(vcd_adler32(reinterpret_cast<const uint8_t*>("67898989"), 8)));
    // The segment is 4 bytes of output from position 2, "8989". The copy takes them all and the
    // add puts "!" after them.
    std::string second = window(2, 4, 2, 5, "!", std::string(1, copy(0, 4)) + add(1) + add(0) + varint(0), varint(0));
    // An add of nothing is legal: the trailing "ADD 0" adds no byte.
    std::string app = std::string("\xD6\xC3\xC4\x00\x04", 5) + varint(3) + "a/b";
    std::string out, why;
    ASSERT_EQ(vd::decode(kSource, app + first + second, &out, &why), 0) << why;
    // In the first window, address 6 gives "6789". The next copy goes back 2 from there, to "89",
    // and reads on into the bytes it is writing, which makes "8989".
    EXPECT_EQ(out, "67898989" "8989!");
    ASSERT_EQ(vd::decode(kSource, kHeader, &out, &why), 0) << why;  // no window: an empty file
    // out still held 13 bytes from the decode before, so this also needs each decode to start its
    // output afresh.
    EXPECT_EQ(out, "");
    // An empty window whose instructions add, run and copy nothing.
    std::string nothing = window(1, 10, 0, 0, "z", std::string(1, add(0)) + varint(0) + '\0' + varint(0) + copy(0, 3) + varint(0), varint(3));
    // The empty run still has its byte "z" and the empty copy its address 3, so both sections must
    // be read even when no output comes of them.
    ASSERT_EQ(vd::decode(kSource, kHeader + nothing, &out, &why), 0) << why;
    EXPECT_EQ(out, "");
}

}  // namespace
