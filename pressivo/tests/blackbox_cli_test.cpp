// Whole-program cases of Pressivo -e on hand-built L62C files: the
// discarded count of a last group cut short, and the order of the
// expander's messages when its output cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using vt::bytes;
using vt::hex;
using Names = std::vector<std::string>;

const std::string kSuccess = "L62C Vestria 2 file extractor/compressor 0.5beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
const std::string kIncoherent = "Dati nell'header incoerenti, proviamo a continuare...\n";

// A 16-byte header: "L62C", chunk_length and check_length little-endian,
// expanded_length big-endian.
std::string header(uint32_t chunk, uint32_t check, uint32_t expanded) {
    std::string h = bytes({0x4C, 0x36, 0x32, 0x43});
    h.resize(16);
    vt::put_le32(h, 4, chunk);
    vt::put_le32(h, 8, check);
    h[12] = char(expanded >> 24);
    h[13] = char(expanded >> 16);
    h[14] = char(expanded >> 8);
    h[15] = char(expanded);
    return h;
}

struct PressivoBlackboxCli : vt::CliFixture {
    PressivoBlackboxCli() : CliFixture("Pressivo") {}
};

// The count adds back only the items of the last group read that were not
// decoded; a group the end of the file cuts short holds one item per byte
// after its flag.  Every file here is exactly as long as it declares.
TEST_F(PressivoBlackboxCli, DiscardedCountOfTheLastGroupRead) {
    struct Case {
        const char* what;
        std::string file;
        std::string expanded;
        const char* count;
    };
    const Case cases[] = {
        // 5-byte group: flag 02, literal 41, 03 (D=1 L=5) reaches 6 >= 3;
        // the items 61 62 are left: 21 - 21 + 2
        {"cut-short group ending the stream early", header(13, 19, 3) + bytes({0x02, 0x41, 0x03, 0x61, 0x62}),
         "AAAAAA", "Dati cestinati: 2, OK\n"},
        // eight literals, then a flag byte alone: a group of no items, all
        // 26 bytes read, nothing left undecoded
        {"flag byte alone at the end", header(18, 25, 9) + bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00}),
         "abcdefgh", "Dati cestinati: 0, OK\n"},
        // 12-byte tail of a full group and three more bytes: the first item
        // (literal 5A) ends the stream, seven items and the tail are unused
        {"full group, first item ends the stream",
         header(20, 17, 1) + bytes({0x00, 0x5A, 1, 2, 3, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF}), "Z",
         "Dati cestinati: 10, OK\n"},
        // one item more unused than above: past 10, the warning word
        {"eleven unused bytes", header(21, 17, 1) + bytes({0x00, 0x5A, 1, 2, 3, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF, 0xFF}),
         "Z", "Dati cestinati: 11, ATTENZIONE\n"},
    };
    for (const Case& c : cases) {
        put("src", c.file);
        vt::RunResult r = run({"-e", "src", "dst"});
        EXPECT_EQ(r.out, c.count + kSuccess) << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(hex(get("dst")), hex(c.expanded)) << c.what;
    }
}

// The header warning is printed as soon as the header is read, so it comes
// before the failure line; no count follows a failed write.  A stream with
// nothing to expand writes nothing, which is no failure even on a full disk.
TEST_F(PressivoBlackboxCli, FullDiskAfterTheHeaderWarning) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    // flag FE: literal 41 and seven 03 items (D=1 L=5) make 36 bytes;
    // check_length 0x20 should be 36 + 16 = 0x34
    put("bad.l62c", header(17, 0x20, 36) + bytes({0xFE, 0x41, 3, 3, 3, 3, 3, 3, 3}));
    vt::RunResult r = run({"-e", "bad.l62c", "/dev/full"});
    EXPECT_EQ(r.out, kIncoherent + "Impossibile scrivere il file /dev/full" + kFailed);
    EXPECT_EQ(r.status, 2);

    put("empty.l62c", header(8, 16, 0));
    r = run({"-e", "empty.l62c", "/dev/full"});
    EXPECT_EQ(r.out, "Dati cestinati: 0, OK\n" + kSuccess);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(), (Names{"bad.l62c", "empty.l62c"}));
}

}  // namespace
