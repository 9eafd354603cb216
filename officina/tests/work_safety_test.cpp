// Officina end to end: nothing the translator did is ignored, no two files
// share a name, no two runs share a work folder, the texts' codes are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "at_once.h"
#include "cli_fixture.h"
#include "immagini.h"
#include "run_tool.h"
#include "e2e_tree.h"
#include "tree_maker.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

class OfficinaSafetyCli : public vt::CliFixture {
protected:
    OfficinaSafetyCli() : vt::CliFixture("Officina") {}
    std::string p(const std::string& rel) { return dir.path(rel); }
    std::string text(const std::string& rel) { return vt::read_file(p(rel)); }
    // Linked folders in a tree are read as the folders they lead to.
    FileTree tree(const std::string& root) { return read_tree(p(root), true); }
    void expect_same_tree(const std::string& a, const std::string& b, const std::string& what) {
        ::expect_same_tree(tree(a), tree(b), what);
    }
    nlohmann::json stato_json(const std::string& work) {
        vt::RunResult r = run({"stato", work, "--formato", "json"});
        EXPECT_EQ(r.status, 0) << r.out;
        return nlohmann::json::parse(r.out);
    }
};

Bytes member(size_t n, uint32_t seed) {
    Bytes b = ot::random_bytes(n, seed);
    b[0] = 'x';  // never a magic by chance
    return b;
}

bool under_wine() {
    const char* prefix = getenv("VEST_RUN_PREFIX");
    return prefix != nullptr && *prefix != '\0';
}

bool has(const std::string& out, const std::string& line) { return ("\n" + out).find("\n" + line + "\n") != std::string::npos; }

// Stored names that clash, as they are or by letter case only: every member
// a file of its own, and the unedited rebuild the original.
TEST_F(OfficinaSafetyCli, ClashingStoredNamesEachGetAFile) {
    struct Case {
        std::vector<std::string> stored, files;
    } cases[] = {
        {{"dup.bin", "003-dup.bin", "dup.bin"}, {"dup.bin", "003-dup.bin", "003-2-dup.bin"}},
        {{"A.BIN", "003-a.bin", "a.bin"}, {"A.BIN", "003-a.bin", "003-2-a.bin"}},
        {{"dup.bin", "dup.bin", "002-dup.bin"}, {"dup.bin", "002-2-dup.bin", "002-dup.bin"}},
    };
    for (const Case& c : cases) {
        start_over();
        std::vector<Bytes> m = {member(100, 1), member(200, 2), member(300, 3)};
        ot::write_file(p("orig/a.afs"), ot::make_afs(m, {2048, 2048, ot::AfsShape::kAfterTable}, c.stored));
        ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0) << c.stored[0];
        for (size_t i = 0; i < 3; i++)
            EXPECT_TRUE(ot::read_file(p("work/a.afs/" + c.files[i])) == m[i]) << c.files[i];
        vt::RunResult r = run({"ricostruisci", "work", "dest", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
        expect_same_tree("orig", "dest", c.stored[0]);
    }
}

// Game files named like the workbench's own files are kept aside in the
// work folder under a name of their own and come back under theirs.
TEST_F(OfficinaSafetyCli, GameFilesNamedLikeTheWorkbenchsOwn) {
    // In any letter case: on Windows it is the manifest's name all the same.
    ot::write_file(p("orig/OFFICINA.JSON"), member(60, 5));
    ot::write_file(p("orig/_officina.json"), member(70, 6));
    ot::write_file(p("orig/.officina/originali/x.bin"), member(80, 7));
    fs::create_directories(p("orig/.officina/vuota"));
    vt::RunResult r = run({"apri", "orig", "work", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(nlohmann::json::parse(text("work/officina.json")).contains("file"));
    EXPECT_TRUE(ot::read_file(p("work/__OFFICINA.JSON")) == ot::read_file(p("orig/OFFICINA.JSON")));
    EXPECT_TRUE(ot::read_file(p("work/_officina.json")) == ot::read_file(p("orig/_officina.json")));
    EXPECT_TRUE(ot::read_file(p("work/_.officina/originali/x.bin")) == ot::read_file(p("orig/.officina/originali/x.bin")));
    r = run({"controlla", "work"});
    EXPECT_EQ(r.out, "Officina controlla: 0 testi, 0 con errori, 0 errori, 0 avvisi\n");
    r = run({"ricostruisci", "work", "dest", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_same_tree("orig", "dest", "reserved names");
    EXPECT_TRUE(fs::is_directory(p("dest/.officina/vuota")));
    // One file of that name opened alone.
    ot::write_file(p("single/officina.json"), member(90, 8));
    ASSERT_EQ(run({"apri", "single/officina.json", "w1", "-q"}).status, 0);
    EXPECT_TRUE(ot::read_file(p("w1/_officina.json")) == ot::read_file(p("single/officina.json")));
    EXPECT_TRUE(nlohmann::json::parse(text("w1/officina.json")).contains("file"));
}

// One apri at a time into a work folder: a claim still held refuses the
// second, a killed run's claim is taken over, none stays behind.
TEST_F(OfficinaSafetyCli, OneApriAtATimeIntoAFolder) {
    ot::write_file(p("orig/a.afs"), ot::make_afs({member(5000, 9), member(7000, 10)}, {}));
    ot::write_file(p("orig/b.bin"), member(300, 11));
    const std::string held = "Un altro apri sta già scrivendo nella cartella di lavoro work (se nessun apri è in corso, "
                             "cancellare work/.officina/apri-in-corso) - Operazione non riuscita\n";
    struct Case {
        const char* what;
        std::string claim;  // the claim file's content
        int status;
    } cases[] = {
        {"claim being written", "", 2},
        {"claim of a process that is gone", "999999999\n", 0},
    };
    for (const Case& c : cases) {
        fs::remove_all(p("work"));
        fs::create_directories(p("work/.officina"));
        put("work/.officina/apri-in-corso", c.claim);
        vt::RunResult r = run({"apri", "orig", "work", "-q"});
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        if (c.status == 2) {
            EXPECT_EQ(r.out, held) << c.what;
        } else {
            EXPECT_FALSE(exists("work/.officina/apri-in-corso")) << c.what;
        }
    }
    // Two at the same moment: one opens the game, the other is refused,
    // whichever comes first.
    for (int round = 0; round < 3; round++) {
        fs::remove_all(p("race"));
        fs::create_directories(p("race"));
        vt::RunResult a, b;
        const std::string tool = "Officina";
        vt::rounds_at_once(
            1, [&](int) { a = vt::run_tool(tool, {"apri", "orig", "race", "-q"}, dir.path("")); },
            [&](int) { b = vt::run_tool(tool, {"apri", "orig", "race", "-q"}, dir.path("")); });
        EXPECT_EQ((a.status == 0) + (b.status == 0), 1) << a.out << b.out;
        EXPECT_EQ(a.status + b.status, 2) << a.out << b.out;
        EXPECT_FALSE(exists("race/.officina/apri-in-corso"));
        vt::RunResult r = run({"ricostruisci", "race", "dest" + std::to_string(round), "-q"});
        EXPECT_EQ(r.status, 0) << r.out;
        expect_same_tree("orig", "dest" + std::to_string(round), "race");
    }
}

// A linked folder inside the game is read like a linked file; a link back
// to a folder that holds it is refused instead of read forever.
TEST_F(OfficinaSafetyCli, LinkedFoldersAreFollowedAndLoopsRefused) {
    ot::write_file(p("orig/real/x.bin"), member(100, 12));
    ot::write_file(p("elsewhere/y.bin"), member(200, 13));
    std::error_code ec;
    fs::create_directory_symlink(p("orig/real"), p("orig/same"), ec);
    if (ec) GTEST_SKIP() << "no folder links here";
    fs::create_directory_symlink(p("elsewhere"), p("orig/out"));
    vt::RunResult r = run({"apri", "orig", "work", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(ot::read_file(p("work/same/x.bin")) == ot::read_file(p("orig/real/x.bin")));
    EXPECT_TRUE(ot::read_file(p("work/out/y.bin")) == ot::read_file(p("elsewhere/y.bin")));
    ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    expect_same_tree("orig", "dest", "linked folders");
    EXPECT_FALSE(fs::is_symlink(p("dest/same")));
    fs::create_directory_symlink(p("orig"), p("orig/real/loop"));
    r = run({"apri", "orig", "work2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "La cartella real/loop dell'origine è un collegamento a una cartella che la contiene - "
                     "Operazione non riuscita\n");
    EXPECT_FALSE(exists("work2"));
}

// Game files that differ only by letter case, at the top and in one
// folder: each a file of its own in the work folder, rebuilt to its own
// name where the destination tells case apart.
TEST_F(OfficinaSafetyCli, GameNamesThatDifferByLetterCaseOnly) {
    ot::write_file(p("orig/A.BIN"), member(100, 20));
    ot::write_file(p("orig/probe"), member(10, 21));
    if (fs::exists(p("orig/a.bin")) || fs::exists(p("orig/PROBE"))) GTEST_SKIP() << "letter case is ignored here";
    ot::write_file(p("orig/a.bin"), member(110, 22));
    ot::write_file(p("orig/d/T.afs"), ot::make_afs({member(50, 23)}, {2048, 2048, ot::AfsShape::kNoNames}, {}));
    ot::write_file(p("orig/d/t.afs"), ot::make_afs({member(60, 24)}, {2048, 2048, ot::AfsShape::kNoNames}, {}));
    ot::write_file(p("orig/D/t.afs"), member(70, 25));
    vt::RunResult r = run({"apri", "orig", "work", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    // No two paths of the work folder that a system ignoring case mixes up.
    std::set<std::string> seen;
    for (auto& e : fs::recursive_directory_iterator(p("work"))) {
        std::string rel = e.path().lexically_relative(p("work")).generic_string();
        std::transform(rel.begin(), rel.end(), rel.begin(), [](unsigned char c) { return (char)tolower(c); });
        EXPECT_TRUE(seen.insert(rel).second) << rel;
    }
    EXPECT_TRUE(ot::read_file(p("work/A.BIN")) == ot::read_file(p("orig/A.BIN")));
    EXPECT_TRUE(ot::read_file(p("work/_a.bin")) == ot::read_file(p("orig/a.bin")));
    EXPECT_TRUE(ot::read_file(p("work/D/t.afs")) == ot::read_file(p("orig/D/t.afs")));
    EXPECT_TRUE(fs::is_directory(p("work/_d/T.afs")) && fs::is_directory(p("work/_d/_t.afs")));
    r = run({"ricostruisci", "work", "dest", "-q"});
    if (under_wine()) {
        // Windows cannot write both names: refused rather than one lost.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "officina.json: a.bin: differisce da A.BIN solo per maiuscole e minuscole, che qui non si "
                         "distinguono - Operazione non riuscita\n");
        EXPECT_FALSE(exists("dest"));
        return;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    expect_same_tree("orig", "dest", "letter case");
    // The folders asked again, now there, and nothing of the asking left.
    r = run({"ricostruisci", "work", "dest", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_same_tree("orig", "dest", "letter case, again");
}

// What is neither a file nor a folder inside the game is named, not
// skipped in silence; a FIFO is never opened, so apri does not wait on it.
TEST_F(OfficinaSafetyCli, BrokenLinksAndFifosAreNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "no FIFOs here";
#else
    if (under_wine()) GTEST_SKIP() << "the Windows programs see no links or FIFOs";
    ot::write_file(p("orig/x.bin"), member(100, 26));
    fs::create_directories(p("orig/only"));
    std::error_code ec;
    fs::create_symlink(p("nowhere.bin"), p("orig/only/broken.bin"), ec);
    if (ec) GTEST_SKIP() << "no links here";
    ASSERT_EQ(mkfifo(p("orig/pipe").c_str(), 0600), 0);
    vt::RunResult r = run({"apri", "orig", "work", "-q"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "avviso: only/broken.bin: non aperto, è un collegamento a qualcosa che non c'è\n"
                     "avviso: pipe: non aperto, è una FIFO, non un file\n");
    EXPECT_TRUE(ot::read_file(p("work/x.bin")) == ot::read_file(p("orig/x.bin")));
    ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    EXPECT_TRUE(ot::read_file(p("dest/x.bin")) == ot::read_file(p("orig/x.bin")));
    EXPECT_FALSE(fs::exists(p("dest/pipe")));
#endif
}

// A hand edit of a hidden copy is told by the manifest's hashes, also
// when the archive has other edits that would hide it, and refused,
// naming the copy and the file to edit, whether the edit keeps the copy's
// length or not; a texture pack, kept whole as its own skeleton, is told
// so also by a manifest from before those hashes, which still rebuilds.
TEST_F(OfficinaSafetyCli, EditsInsideTheHiddenCopiesAreRefused) {
    Bytes idx = ot::random_bytes(64, 27);
    for (auto& b : idx) b &= 15;
    Bytes tex = ot::make_texture(0x06, 0x07, 8, 8, idx, true);
    Bytes pal = {'P', 'V', 'P', 'L', 40, 0, 0, 0, 1, 0, 0, 0, 0, 0, 16, 0};
    for (int i = 0; i < 16; i++) pal.insert(pal.end(), {(unsigned char)(i * 9), (unsigned char)(i * 5)});
    ot::write_file(p("orig/a.afs"), ot::make_afs({member(100, 28), member(200, 29)}, {2048, 2048, ot::AfsShape::kAfterTable},
                                                 {"one.bin", "two.bin"}));
    ot::write_file(p("orig/gfx/sky.pvr"), tex);
    ot::write_file(p("orig/gfx/sky.pvp"), pal);
    ot::write_file(p("orig/gfx/set.pvm"), ot::make_pvmh({"sun", "moon"}, {vt::make_vq_texture(ot::random_bytes(6144, 31)),
                                                                          vt::make_vq_texture(ot::random_bytes(6144, 32))}));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    ot::write_file(p("work/a.afs/one.bin"), member(120, 30));  // an edit beside the copy's
    ASSERT_TRUE(exists("work/gfx/set.pvm/sun.pvrt.pvr.png"));   // what a translator of the pack edits
    const std::string skel = "work/.officina/scheletri/a.afs.scheletro";
    const std::string tav = "work/.officina/tavolozze/gfx/sky.pvr.pvpl";
    const std::string pack = "work/.officina/scheletri/gfx/set.pvm.scheletro";
    const std::string skel_edited =
        ".officina/scheletri/a.afs.scheletro: la copia dell'originale è stata modificata; i file da modificare sono in a.afs/";
    const std::string pack_edited = ".officina/scheletri/gfx/set.pvm.scheletro: la copia dell'originale è stata modificata; "
                                    "i file da modificare sono in gfx/set.pvm/";
    // A byte changed is found as the file is read; a byte added, already by
    // the manifest's check of the lengths.
    const std::string longer = " - Operazione non riuscita";
    struct Case {
        std::string copy;
        bool append;
        std::string message;
    } cases[] = {
        {skel, false, "errore: a.afs: " + skel_edited},
        {tav, false, "errore: gfx/sky.pvr: .officina/tavolozze/gfx/sky.pvr.pvpl: la copia dell'originale è stata modificata; "
                     "il file da modificare è gfx/sky.pvr.png"},
        {pack, false, "errore: gfx/set.pvm: " + pack_edited},
        {skel, true, skel_edited + longer},
        {pack, true, pack_edited + longer},
    };
    int run_number = 0;
    auto try_cases = [&](const std::vector<Case>& list) {
        for (const Case& c : list) {
            Bytes before = ot::read_file(p(c.copy));
            Bytes edited = before;
            if (c.append) edited.push_back(0);
            else edited[edited.size() - 1] ^= 1;
            ot::write_file(p(c.copy), edited);
            const std::string dest = "dest-" + std::to_string(run_number++);
            vt::RunResult r = run({"ricostruisci", "work", dest});
            EXPECT_EQ(r.status, 2) << c.copy;
            EXPECT_TRUE(has(r.out, c.message)) << r.out;
            EXPECT_FALSE(exists(dest)) << c.copy;
            ot::write_file(p(c.copy), before);
        }
    };
    try_cases({std::begin(cases), std::end(cases)});
    // Older work folders have no such hashes: they keep working.
    nlohmann::json m = nlohmann::json::parse(text("work/officina.json"));
    ASSERT_TRUE(m["file"][0].contains("hash_scheletro")) << m.dump();
    for (auto& f : m["file"]) {
        f.erase("hash_scheletro");
        if (f.contains("forma")) f["forma"].erase("hash_tavolozza");
    }
    put("work/officina.json", m.dump(1));
    vt::RunResult r = run({"ricostruisci", "work", "dest", "-q"});
    EXPECT_EQ(r.status, 0) << r.out;
    try_cases({cases[2], cases[4]});
}

// Files the translator left in the work folder that no game file takes, a
// member replaced by hand and a deleted dump text: each named by every
// command, relative to the work folder.
TEST_F(OfficinaSafetyCli, WhatTheTranslatorDidIsNamed) {
    Bytes script = ot::sample_script();
    ot::write_file(p("orig/x.afs"), ot::make_afs({member(100, 14), script}, {2048, 2048, ot::AfsShape::kAfterTable},
                                                 {"a.bin", "gate.l62c"}));
    ot::write_file(p("orig/ev.dat"), script);
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    ot::write_file(p("work/x.afs/gate.l62c - copia.txt"), ot::read_file(p("work/x.afs/gate.l62c.txt")));
    put("work/999.note.txt", "da rivedere");
    const std::string copy = "x.afs/gate.l62c - copia.txt: file non usato: non corrisponde a nessun file del gioco";
    const std::string note = "999.note.txt: file non usato: non corrisponde a nessun file del gioco";
    vt::RunResult r = run({"controlla", "work"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "avviso: " + note + "\navviso: " + copy +
                         "\nOfficina controlla: 2 testi, 0 con errori, 0 errori, 2 avvisi\n");
    r = run({"stato", "work"});
    EXPECT_TRUE(has(r.out, note) && has(r.out, copy)) << r.out;
    EXPECT_EQ(stato_json("work")["non_usati"], nlohmann::json::array({"999.note.txt", "x.afs/gate.l62c - copia.txt"}));
    // A member replaced by hand: named, and taken as it is.
    Bytes other = member(150, 15);
    ot::write_file(p("work/x.afs/a.bin"), other);
    r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "avviso: " + note) && has(r.out, "avviso: " + copy)) << r.out;
    EXPECT_TRUE(has(r.out, "x.afs/a.bin: sostituito a mano, preso così com'è")) << r.out;
    // A dump text deleted: named as the translator sees it.
    fs::remove(p("work/ev.dat.txt"));
    const std::string gone = "il file modificabile non c'è più (cancellato o rinominato?)";
    r = run({"controlla", "work"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.out, "ev.dat.txt: errore: " + gone)) << r.out;
    r = run({"stato", "work"});
    EXPECT_TRUE(has(r.out, "ev.dat.txt: " + gone)) << r.out;
    r = run({"ricostruisci", "work", "dest2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.out, "errore: ev.dat.txt: " + gone)) << r.out;
    EXPECT_EQ(r.out.find(dir.path("")), std::string::npos) << r.out;
}

// A box's codes are the game's: deleting, adding or moving one is an
// error that names it and the untranslated line; the breaks a translator
// adds to split a box pass and rebuild.
TEST_F(OfficinaSafetyCli, CodesInsideTextBoxes) {
    ot::write_file(p("orig/ev.dat"), ot::sample_script());
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    const std::string t = text("work/ev.dat.txt");
    // The first box line with a code in it.
    size_t code = std::string::npos;
    for (size_t at = t.find("<text>"); at != std::string::npos && code == std::string::npos; at = t.find("<text>", at + 1)) {
        size_t close = t.find("</text>", at);
        size_t c = t.find('{', at);
        if (c < close && c + 3 < t.size() && t[c + 3] == '}') code = c;
    }
    if (code == std::string::npos) GTEST_SKIP() << "the sample has no code inside a box";
    const std::string name = t.substr(code, 4);
    vt::write_file(p("work/ev.dat.txt"), t.substr(0, code) + t.substr(code + 4));
    vt::RunResult r = run({"controlla", "work"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("errore: [" ), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("manca il codice " + name + " della riga originale \""), std::string::npos) << r.out;
    EXPECT_EQ(run({"ricostruisci", "work", "dest"}).status, 2);
}

// stato: edited images by name, a PNG saved again with the same pixels is
// no edit, added lines do not raise the share, a text with errors is never
// finished.
TEST_F(OfficinaSafetyCli, StatoCountsWhatWasReallyDone) {
    ot::write_file(p("orig/gfx.afs"), ot::make_afs({ot::make_texture(0x00, 0x01, 8, 8, ot::random_bytes(128, 16), true),
                                                    ot::make_texture(0x01, 0x01, 4, 4, ot::random_bytes(32, 17), true)},
                                                   {}));
    ot::write_file(p("orig/ev.dat"), ot::sample_script());
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    auto resave = [&](const std::string& png_path, bool paint) {
        Bytes png = ot::read_file(p(png_path));
        Image img;
        std::string err;
        ASSERT_EQ(png_decode(png.data(), png.size(), &img, &err), 0) << err;
        if (paint) img.pixels[0] ^= 0xFF;
        std::vector<uint8_t> out;
        ASSERT_EQ(png_encode(img, &out), 0);
        out.insert(out.end() - 12, {0, 0, 0, 0, 't', 'E', 'X', 't', 0x1C, 0x9A, 0x2B, 0x7E});  // other bytes, same picture
        ot::write_file(p(png_path), out);
    };
    resave("work/gfx.afs/001.gbix.pvr.png", false);
    resave("work/gfx.afs/002.gbix.pvr.png", true);
    vt::RunResult r = run({"stato", "work"});
    EXPECT_TRUE(has(r.out, "Immagini: 2, modificate 1")) << r.out;
    EXPECT_TRUE(has(r.out, "Immagine modificata: gfx.afs/002.gbix.pvr.png")) << r.out;
    EXPECT_EQ(stato_json("work")["immagini"]["file_modificati"], nlohmann::json::array({"gfx.afs/002.gbix.pvr.png"}));
    // Every text line translated by a letter in front: finished.
    std::istringstream in(text("work/ev.dat.txt"));
    std::string line, all;
    bool box = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "<text>") == 0) {
            box = true;
            if (line.size() > 6) line.insert(6, "X");
        } else if (line.compare(0, 7, "</text>") == 0) {
            box = false;
        } else if (box && !line.empty() && line[0] != '<') {
            line.insert(0, "X");
        } else if (box && line.size() > 2 && line.find("/>") != std::string::npos &&
                   line.find("/>") + 2 < line.size()) {
            line.insert(line.find("/>") + 2, "X");
        }
        all += line + "\n";
    }
    vt::write_file(p("work/ev.dat.txt"), all);
    nlohmann::json j = stato_json("work");
    EXPECT_EQ(j["testi"][0]["percentuale"], 100.0) << j.dump();
    EXPECT_EQ(j["testi"][0]["finito"], true) << j.dump();
    // Lines added to an untranslated text are no translation.
    ot::write_file(p("work/ev.dat.txt"), ot::read_file(p("work/.officina/testi/ev.dat.txt")));
    std::string untranslated = text("work/ev.dat.txt");
    size_t first = untranslated.find('\n', untranslated.find("<text>"));
    vt::write_file(p("work/ev.dat.txt"), untranslated.substr(0, first) + "\nUna riga in più" + untranslated.substr(first));
    j = stato_json("work");
    EXPECT_EQ(j["testi"][0]["percentuale"], 0.0) << j.dump();
    // Finished but with an error.
    vt::write_file(p("work/ev.dat.txt"), all.substr(0, all.rfind("</stanza>")));
    j = stato_json("work");
    EXPECT_LT(j["testi"][0]["percentuale"].get<double>(), 100.0) << j.dump();
    EXPECT_EQ(j["testi"][0]["finito"], false) << j.dump();
    EXPECT_GT(j["testi"][0]["errori"].get<int>(), 0) << j.dump();
}

// Dropped on the program: one file opens as a game of one file; the game
// dropped again points to its work folder.
TEST_F(OfficinaSafetyCli, DroppedFileAndGameDroppedAgain) {
    ot::write_file(p("ev.dat"), ot::sample_script());
    vt::RunResult r = run({"ev.dat"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(exists("ev.dat lavoro/ev.dat.txt"));
    ot::write_file(p("gioco/a.bin"), member(10, 18));
    ASSERT_EQ(run({"gioco"}).status, 0);
    r = run({"gioco"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "La cartella di lavoro gioco lavoro c'è già e non è vuota: per ricostruire il gioco trascinare "
                     "su Officina quella cartella - Operazione non riuscita\n");
    ASSERT_EQ(run({"gioco lavoro"}).status, 0);
    expect_same_tree("gioco", "gioco lavoro tradotto", "dropped");
}

// Two images of one container that cannot go back: one line each.
TEST_F(OfficinaSafetyCli, EveryImageErrorOnALineOfItsOwn) {
    ot::write_file(p("orig/gfx.afs"), ot::make_afs({ot::make_texture(0x00, 0x01, 8, 8, ot::random_bytes(128, 19), true),
                                                    ot::make_texture(0x00, 0x01, 8, 8, ot::random_bytes(128, 20), true)},
                                                   {}));
    ASSERT_EQ(run({"apri", "orig", "work", "-q"}).status, 0);
    put("work/gfx.afs/001.gbix.pvr.png", "non è un PNG");
    put("work/gfx.afs/002.gbix.pvr.png", "nemmeno questo");
    vt::RunResult r = run({"ricostruisci", "work", "dest", "-q"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.out, "errore: gfx.afs/001.gbix.pvr.png: Il file non è un'immagine PNG leggibile")) << r.out;
    EXPECT_TRUE(has(r.out, "errore: gfx.afs/002.gbix.pvr.png: Il file non è un'immagine PNG leggibile")) << r.out;
    EXPECT_EQ(r.out.find("; "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 non riusciti"), std::string::npos) << r.out;
}

}  // namespace
