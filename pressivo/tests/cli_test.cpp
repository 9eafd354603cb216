#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files.h"

namespace {

using vt::bytes;
using vt::hex;
using Names = std::vector<std::string>;

const std::string kUsage =
    "L62C Vestria 2 file extractor/compressor 0.5beta by Quon - USO:\n"
    "Pressivo -e origine destinazione   (estrae un file)\n"
    "Pressivo -c origine destinazione   (comprime un file)\n"
    "\n"
    "Traduzione italiana: strumenti del gruppo di traduzione\n";
const std::string kSuccess = "L62C Vestria 2 file extractor/compressor 0.5beta by Quon - Operazione riuscita\n";
const std::string kFailed = " - Operazione non riuscita\n";
const std::string kIncoherent = "Dati nell'header incoerenti, proviamo a continuare...\n";

// "aaaaaaaaaa" and its L62C file: a literal, D=1 matches of 5 and 4, five
// zero items, three FF.
const std::string kTenA(10, 'a');
const std::string kTenAFile = bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0x0A}) +
                              bytes({0x06, 0x61, 0x03, 0x02, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});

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

struct PressivoCli : vt::CliFixture {
    PressivoCli() : CliFixture("Pressivo") {}
};

TEST_F(PressivoCli, UsageForWrongArgumentsOrOption) {
    put("in", kTenA);
    const std::vector<std::vector<std::string>> calls = {
        {}, {"-e"}, {"-e", "in"}, {"-e", "in", "out", "more"}, {"-x", "in", "out"}, {"e", "in", "out"}, {"-ec", "in", "out"},
    };
    for (const auto& args : calls) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.out, kUsage) << args.size();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.list(), Names{"in"}) << "nothing created";
    }
}

TEST_F(PressivoCli, CompressesInEitherCase) {
    for (const char* opt : {"-c", "-C"}) {
        put("testo.bin", kTenA);
        vt::RunResult r = run({opt, "testo.bin", "testo.l62c"});
        EXPECT_EQ(r.out, kSuccess) << opt;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(hex(get("testo.l62c")), hex(kTenAFile)) << opt;
        EXPECT_EQ(get("testo.bin"), kTenA) << "the source stays";
    }
}

TEST_F(PressivoCli, ExpandsInEitherCase) {
    put("testo.l62c", kTenAFile);
    for (const char* opt : {"-e", "-E"}) {
        vt::RunResult r = run({opt, "testo.l62c", "testo.bin"});
        EXPECT_EQ(r.out, "Dati cestinati: 8, OK\n" + kSuccess) << opt;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(get("testo.bin"), kTenA) << opt;
    }
    EXPECT_EQ(dir.list(), (Names{"testo.bin", "testo.l62c"}));
}

TEST_F(PressivoCli, RoundTripOfALargerFile) {
    std::string text;
    for (int i = 0; text.size() < 150000; i++) text += "Riga " + std::to_string(i % 977) + ": il drago dorme.\n";
    put("script.dat", text);
    vt::RunResult c = run({"-c", "script.dat", "script.l62c"});
    EXPECT_EQ(c.out, kSuccess);
    vt::RunResult e = run({"-e", "script.l62c", "again.dat"});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.out.substr(e.out.size() - kSuccess.size()), kSuccess);
    EXPECT_EQ(e.out.find("Dati cestinati: "), 0u);
    EXPECT_NE(e.out.find(", OK\n"), std::string::npos);
    EXPECT_TRUE(get("again.dat") == text);
}

TEST_F(PressivoCli, WarningsStillSucceed) {
    // 8 bytes appended: the count of the complete file, then the warning
    put("lungo.l62c", kTenAFile + std::string(8, '\0'));
    vt::RunResult longer = run({"-e", "lungo.l62c", "lungo.bin"});
    EXPECT_EQ(longer.out,
              "Dati cestinati: 8, OK\n"
              "Dimensione del file compresso maggiore di quella indicata nell'header, prova a\n usare Fendola\n" +
                  kSuccess);
    EXPECT_EQ(longer.status, 0);
    EXPECT_EQ(get("lungo.bin"), kTenA);

    // the filler cut off, check_length wrong: header warning first
    std::string damaged = kTenAFile.substr(0, 25);
    damaged[8] = 0x1B;
    put("corto.l62c", damaged);
    vt::RunResult shorter = run({"-e", "corto.l62c", "corto.bin"});
    EXPECT_EQ(shorter.out,
              "Dati nell'header incoerenti, proviamo a continuare...\n"
              "Dati cestinati: 8, OK\n"
              "Dimensione del file compresso minore di quella indicata nell'header,\n forse il file \x8A corrotto\n" +
                  kSuccess);
    EXPECT_EQ(shorter.status, 0);
    EXPECT_EQ(get("corto.bin"), kTenA);
}

// "NUL" is the null device on Windows, in every folder, and a plain name
// elsewhere: either way the bytes go there and the run succeeds.
TEST_F(PressivoCli, DestinationNamedNul) {
    put("dieci.l62c", kTenAFile);
    vt::RunResult r = run({"-e", "dieci.l62c", "NUL"});
    EXPECT_EQ(r.out, "Dati cestinati: 8, OK\n" + kSuccess);  // the zero items and filler of the last group
    EXPECT_EQ(r.status, 0);
}

// The expander sets room aside on disk for what the header promises, as
// far as the source's groups could fill it: a stream that ends early leaves
// a file of what it produced and no room taken past it.
TEST_F(PressivoCli, AStreamEndingEarlyLeavesNoRoomTaken) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); i++) text += "riga " + std::to_string(i * 7919 % 100003) + " del copione\n";
    put("testo.bin", text);
    ASSERT_EQ(run({"-c", "testo.bin", "testo.l62c"}).status, 0);
    std::string promising = get("testo.l62c");
    const uint32_t promised = 64u << 20;
    vt::put_le32(promising, 8, promised + 16);
    for (int i = 0; i < 4; i++) promising[12 + i] = char(promised >> (24 - 8 * i));
    put("promette.l62c", promising);

    vt::RunResult r = run({"-e", "promette.l62c", "promette.bin"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(r.out.size() - kSuccess.size()), kSuccess);
    // the zero items and the filler that close the stream decode as well
    const std::string out = get("promette.bin");
    EXPECT_LT(out.size(), text.size() + 40);
    EXPECT_TRUE(out.compare(0, text.size(), text) == 0);
#ifndef _WIN32
    EXPECT_LE(vt::spare_bytes(dir.path("promette.bin")), 0);
#endif
}

// A failed run leaves a file that was under the destination's name byte
// for byte as it was, and a new name absent.
TEST_F(PressivoCli, FailuresLeaveTheDestinationAsItWas) {
    put("vuoto.bin", "");
    put("corto.l62c", "L62C\x14");
    put("altro.l62c", "l62c" + kTenAFile.substr(4));
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-c", "vuoto.bin", "dest"}, "Impossibile leggere il file vuoto.bin" + kFailed},
        {{"-e", "corto.l62c", "dest"}, "Impossibile leggere il file corto.l62c" + kFailed},
        {{"-e", "altro.l62c", "dest"}, "Il file non \x8A nel formato L62C di Vestria 2" + kFailed},
        {{"-e", "vuoto.bin", "dest"}, "Impossibile leggere il file vuoto.bin" + kFailed},
    };
    const Names sources = {"altro.l62c", "corto.l62c", "vuoto.bin"};
    for (const Case& c : cases) {
        put("dest", "an older file in the way");
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(get("dest"), "an older file in the way") << c.args[1];
        EXPECT_EQ(dir.list(), (Names{"altro.l62c", "corto.l62c", "dest", "vuoto.bin"})) << c.args[1];

        unlink(dir.path("dest").c_str());
        r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(dir.list(), sources) << "a new name stays absent: " << c.args[1];
    }
}

TEST_F(PressivoCli, FilesThatCannotBeOpened) {
    put("in.bin", kTenA);
    vt::RunResult no_source = run({"-c", "manca.bin", "out.l62c"});
    EXPECT_EQ(no_source.out, "Impossibile aprire manca.bin\n");
    EXPECT_EQ(no_source.status, 2);
    vt::RunResult no_dir = run({"-c", "in.bin", "nessuna/out.l62c"});
    EXPECT_EQ(no_dir.out, "Impossibile aprire nessuna/out.l62c\n");
    EXPECT_EQ(no_dir.status, 2);
    EXPECT_EQ(dir.list(), Names{"in.bin"});
}

TEST_F(PressivoCli, SourceAsDestinationIsRefused) {
    put("testo.l62c", kTenAFile);
    for (const char* opt : {"-e", "-c"}) {
        for (const char* dest : {"testo.l62c", "./testo.l62c"}) {
            vt::RunResult r = run({opt, "testo.l62c", dest});
            EXPECT_EQ(r.out, std::string("La destinazione ") + dest + " coincide con l'origine" + kFailed);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(hex(get("testo.l62c")), hex(kTenAFile)) << "the source is untouched";
        }
    }
    EXPECT_EQ(dir.list(), Names{"testo.l62c"});
}

TEST_F(PressivoCli, DirectoryAsSourceCannotBeOpened) {
    ASSERT_EQ(mkdir(dir.path("cartella").c_str(), 0755), 0);
    for (const char* opt : {"-e", "-c"}) {
        vt::RunResult r = run({opt, "cartella", "out"});
        EXPECT_EQ(r.out, "Impossibile aprire cartella\n") << opt;
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(dir.list(), Names{"cartella"});
    }
}

TEST_F(PressivoCli, SourceTooLargeForTheFormat) {
    // 32-bit hosts cannot even take the length of such a file
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs large sparse files";
    put("enorme.bin", "");
    // sparse, and refused before a byte is read: 3,817,748,697 bytes is one
    // more than an all-literal L62C file can describe
    std::filesystem::resize_file(dir.path("enorme.bin"), 3817748697ull);
    vt::RunResult r = run({"-c", "enorme.bin", "enorme.l62c"});
    EXPECT_EQ(r.out, "Il file enorme.bin \x8A troppo grande per il formato L62C" + kFailed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(dir.list(), Names{"enorme.bin"});
}

TEST_F(PressivoCli, WildcardMatchingOneFile) {
    put("solo.l62c", kTenAFile);
    vt::RunResult r = run({"-e", "so*.l62c", "out.bin"});
    EXPECT_EQ(r.out, "Dati cestinati: 8, OK\n" + kSuccess);
    EXPECT_EQ(get("out.bin"), kTenA);
    put("secondo.l62c", kTenAFile);
    // two matches make four arguments
    vt::RunResult two = run({"-e", "s*.l62c", "x.bin"});
    EXPECT_EQ(two.out, kUsage);
    EXPECT_EQ(two.status, 1);
}

TEST_F(PressivoCli, FullDiskIsAWriteFailure) {
    if (getenv("VEST_RUN_PREFIX")) GTEST_SKIP() << "needs /dev/full";
    put("in.bin", kTenA);
    put("in.l62c", kTenAFile);
    for (const char* opt : {"-c", "-e"}) {
        vt::RunResult r = run({opt, std::string(opt) == "-c" ? "in.bin" : "in.l62c", "/dev/full"});
        EXPECT_EQ(r.out, "Impossibile scrivere il file /dev/full" + kFailed) << opt;
        EXPECT_EQ(r.status, 2);
        struct stat st;
        ASSERT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is left in place";
    }
    EXPECT_EQ(dir.list(), (Names{"in.bin", "in.l62c"}));
}

// The count adds back only the items of the last group read that were not
// decoded; a group the end of the file cuts short holds one item per byte
// after its flag.  Every file here is exactly as long as it declares.
TEST_F(PressivoCli, DiscardedCountOfTheLastGroupRead) {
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
TEST_F(PressivoCli, FullDiskAfterTheHeaderWarning) {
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


// The broken files of tests/broken, each with the exact output, status and
// whether an expanded file is left.
TEST_F(PressivoCli, BrokenFiles) {
    const std::string kShorter =
        "Dimensione del file compresso minore di quella indicata nell'header,\n forse il file \x8A corrotto\n";
    const std::string kLonger =
        "Dimensione del file compresso maggiore di quella indicata nell'header, prova a\n usare Fendola\n";
    struct Case {
        const char* file;
        int status;
        std::string out;
        long expanded;  // bytes of the expanded file, -1 for none
    } cases[] = {
        {"empty.l62c", 2, "Impossibile leggere il file empty.l62c" + kFailed, -1},
        {"tag_only.l62c", 2, "Impossibile leggere il file tag_only.l62c" + kFailed, -1},
        {"short_header.l62c", 2, "Impossibile leggere il file short_header.l62c" + kFailed, -1},
        {"wrong_magic.l62c", 2, "Il file non \x8A nel formato L62C di Vestria 2" + kFailed, -1},
        {"cut_in_group.l62c", 0, "Dati cestinati: 8, OK\n" + kShorter + kSuccess, 11},
        // the filler is read as a group of two far matches
        {"expanded_length_lies.l62c", 0, "Dati cestinati: 0, OK\n" + kSuccess, 18},
        {"check_length_lies.l62c", 0, kIncoherent + "Dati cestinati: 3, OK\n" + kSuccess, 8},
        {"chunk_length_past_end.l62c", 0, "Dati cestinati: 4084, ATTENZIONE\n" + kShorter + kSuccess, 10},
        {"chunk_length_short.l62c", 0, "Dati cestinati: 0, OK\n" + kLonger + kSuccess, 10},
        {"chunk_length_zero.l62c", 0, "Dati cestinati: -12, OK\n" + kLonger + kSuccess, 10},
        {"chunk_length_negative.l62c", 0, "Dati cestinati: 2147483632, ATTENZIONE\n" + kLonger + kSuccess, 10},
        {"match_before_start.l62c", 0, "Dati cestinati: 9, OK\n" + kSuccess, 3},
        {"last_match_past_end.l62c", 0, "Dati cestinati: 9, OK\n" + kSuccess, 6},
        {"nothing_to_expand.l62c", 0, "Dati cestinati: 12, ATTENZIONE\n" + kSuccess, 0},
    };
    for (const Case& c : cases) {
        start_over();
        std::ifstream f(std::string(PRESSIVO_BROKEN_DIR) + "/" + c.file, std::ios::binary);
        ASSERT_TRUE(f.good()) << c.file;
        put(c.file, std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
        expect(run({"-e", c.file, "out"}), c.out, c.status, c.file);
        if (c.expanded < 0) EXPECT_FALSE(exists("out")) << c.file;
        else EXPECT_EQ((long)get("out").size(), c.expanded) << c.file;
    }
}

}  // namespace
