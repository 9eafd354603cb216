#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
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

// "aaaaaaaaaa" and its L62C file: a literal, D=1 matches of 5 and 4, five
// zero items, three FF.
const std::string kTenA(10, 'a');
const std::string kTenAFile = bytes({0x4C, 0x36, 0x32, 0x43, 0x14, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0x0A}) +
                              bytes({0x06, 0x61, 0x03, 0x02, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});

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

TEST_F(PressivoCli, FailuresDeleteTheDestination) {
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
    for (const Case& c : cases) {
        put("dest", "an older file in the way");
        vt::RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(dir.list(), (Names{"altro.l62c", "corto.l62c", "vuoto.bin"})) << c.args[1];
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

}  // namespace
