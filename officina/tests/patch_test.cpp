// Officina patch and applica end to end: a game and its translation made
// into a patch, the patch applied to copies of the game, good and bad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli_fixture.h"
#include "tree_maker.h"
#include "vest/crc32.h"
#include "vest/sha1.h"

namespace fs = std::filesystem;
using ot::Bytes;

namespace {

// Copies by range, not as a C string, so zero bytes inside the data are kept.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Builds the size and sums in the wording used by the program's errors and by LEGGIMI.txt, so the
// tests can compare whole lines instead of fragments.
std::string sum_text(const std::string& s) {
    Sha1 h;
    h.add(s.data(), s.size());
    // Eight hex digits and the closing zero; %08x pads small values, so the length never changes.
    char crc[9];
    snprintf(crc, sizeof crc, "%08x", crc32_update(0, s.data(), s.size()));
    return std::to_string(s.size()) + " byte, CRC32 " + crc + ", SHA-1 " + h.hex();
}

// Asks the shell whether the tool can be found; the test that needs it skips its last part when it
// cannot.
bool have_xdelta3() { return std::system("command -v xdelta3 >/dev/null 2>&1") == 0; }

// Each test gets a fresh fixture. Paths in the tests are relative to its scratch directory, and p
// turns them into full ones for direct file system calls.
class OfficinaPatchCli : public vt::CliFixture {
protected:
    OfficinaPatchCli() : vt::CliFixture("Officina") {}
    std::string p(const std::string& rel) { return dir.path(rel); }
    // Hides the base class's put in order to create the parent folders first, so a test can write
    // deep/er/still.bin straight away.
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(p(name)).parent_path());
        vt::CliFixture::put(name, bytes);
    }

    // A game of an archive, loose files in folders, and its translation:
    // one file edited in place, one grown, one new, the rest the same.
    void make_game() {
        std::vector<Bytes> members;
        for (int i = 0; i < 6; i++) members.push_back(ot::random_bytes(30000 + 777 * i, 40 + i));
        Bytes afs = ot::make_afs(members, ot::AfsShape{});
        put("game/disc/arc.afs", str(afs));
        put("game/disc/loose.bin", str(ot::random_bytes(50000, 7)));
        put("game/same.txt", "uguale in tutte e due\n");
        put("game/deep/er/still.bin", str(ot::random_bytes(3000, 8)));
        // Makes the third member 500 bytes longer, from 31554 to 32054. The archive is then built
        // again, so the translation's arc.afs differs by an insertion, not just by bytes replaced
        // in place.
        members[2].insert(members[2].begin() + 100, 500, 'T');
        put("trad/disc/arc.afs", str(ot::make_afs(members, ot::AfsShape{})));
        std::string loose = get("game/disc/loose.bin");
        // The new text is 12 bytes long, like the range it replaces, so the file stays at 50000
        // bytes and just its content changes.
        loose.replace(20000, 12, "testo nuovo!");
        put("trad/disc/loose.bin", loose);
        put("trad/same.txt", get("game/same.txt"));
        put("trad/deep/er/still.bin", get("game/deep/er/still.bin"));
        put("trad/deep/nuovo.dat", "un file che il gioco non aveva");
        // An empty folder on both sides adds nothing to the file counts, yet it must appear in the
        // translated game.
        fs::create_directories(p("game/vuota"));
        fs::create_directories(p("trad/vuota"));
    }
    // The target must not hold these files yet: without an overwrite option fs::copy throws on a
    // file that exists. That is why the loops remove "copy" after each round.
    void copy_game(const std::string& to) { fs::copy(p("game"), p(to), fs::copy_options::recursive); }
    // Every regular file below root, relative, with its bytes.
    std::vector<std::pair<std::string, std::string>> tree(const std::string& root) {
        std::vector<std::pair<std::string, std::string>> out;
        // Folders are left out, so two trees that differ by an empty folder compare equal; tests
        // that care about one look for it separately. The paths use forward slashes on every
        // platform.
        for (auto& e : fs::recursive_directory_iterator(p(root)))
            if (e.is_regular_file()) out.push_back({e.path().lexically_relative(p(root)).generic_string(), vt::read_file(e.path().string())});
        // Directory iteration has no fixed order, so the list is sorted before trees are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Nothing of a destination that failed: no folder, no fresh folder
    // beside it.
    void expect_nothing_written(const std::string& dest) {
        EXPECT_FALSE(fs::exists(p(dest))) << dest;
        fs::path parent = fs::path(p(dest)).parent_path();
        // Looks beside the destination for the working folder: for "out" no sibling may have
        // ".out-parte-" in its name.
        for (auto& e : fs::directory_iterator(parent))
            EXPECT_EQ(e.path().filename().string().find("." + fs::path(dest).filename().string() + "-parte-"), std::string::npos)
                << e.path();
    }
};

// The counts follow from make_game: arc.afs and loose.bin changed, nuovo.dat new, same.txt and
// still.bin equal, 5 in all.
const char kPatchDone[] = "Officina patch: 5 file, 2 cambiati (delta), 1 nuovi, 2 uguali\n";

// Runs the whole round trip for a patch folder and a patch zip, then checks the folder form in
// detail and trades deltas with xdelta3 in both directions.
TEST_F(OfficinaPatchCli, PatchAndApplyGiveTheTranslationByteForByte) {
    make_game();
    for (std::string patch : {"patch", "patch.zip"}) {
        SCOPED_TRACE(patch);
        expect(run({"patch", "game", "trad", patch}), std::string(kPatchDone) + "Patch scritta in " + patch + " - Operazione riuscita\n", 0);
        copy_game("copy");
        expect(run({"applica", patch, "copy", "out"}),
               "Officina applica: 5 file, 2 dai delta, 1 nuovi, 2 copiati\nGioco tradotto scritto in out - Operazione riuscita\n", 0);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both trees.
        EXPECT_TRUE(tree("out") == tree("trad"));
        EXPECT_TRUE(fs::is_directory(p("out/vuota")) && fs::is_empty(p("out/vuota")));
        // The game given as input must come through unchanged.
        EXPECT_TRUE(tree("copy") == tree("game"));
        // Both must go before the next round: the copy could not be made over the old one, and a
        // destination that is not empty is refused.
        fs::remove_all(p("copy"));
        fs::remove_all(p("out"));
    }
    // The folder form holds the deltas at the files' places, the new file
    // whole, the manifest and the players' page.
    std::vector<std::string> held;
    for (auto& e : tree("patch")) held.push_back(e.first);
    // The two equal files have no member here, since applica takes them from the player's game.
    // LEGGIMI.txt comes first because capitals sort before small letters.
    EXPECT_EQ(held, (std::vector<std::string>{"LEGGIMI.txt", "deep/nuovo.dat", "disc/arc.afs.xdelta", "disc/loose.bin.xdelta",
                                              "officina-patch.json"}));
    std::string page = get("patch/LEGGIMI.txt");
    // The page has Windows line ends and gives the sums of the original file, with which a player
    // can check a copy by hand.
    EXPECT_NE(page.find("disc/loose.bin  (delta: disc/loose.bin.xdelta)\r\n    " + sum_text(get("game/disc/loose.bin"))), std::string::npos);
    EXPECT_NE(page.find("xdelta3 -d -s ORIGINAL/FILE FILE.xdelta TRANSLATED/FILE"), std::string::npos);
    // Twelve changed bytes in 50000 must give a tiny delta; a file stored nearly whole would
    // exceed this limit.
    EXPECT_LT(vt::read_file(p("patch/disc/loose.bin.xdelta")).size(), 200u);
    // The skip ends the test at this point; everything above has already been checked.
    if (!have_xdelta3()) GTEST_SKIP() << "xdelta3 is not on PATH: the deltas were not applied by it";
    // Decodes our deltas with the other tool. Both results go to the same "peer" file, which -f
    // lets the second run overwrite.
    for (const char* f : {"disc/arc.afs", "disc/loose.bin"}) {
        std::string cmd = "xdelta3 -d -f -s '" + p("game/") + f + "' '" + p("patch/") + f + ".xdelta' '" + p("peer") + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_EQ(get("peer"), get(std::string("trad/") + f)) << f;
    }
    // And the other way: the peer's deltas (with its checksums and header,
    // as it writes them by default) in place of ours, applied by applica.
    for (const char* level : {"", "-9 "}) {
        for (const char* f : {"disc/arc.afs", "disc/loose.bin"}) {
            // Overwrites the delta inside the patch and leaves the manifest alone. This works
            // because the manifest's sums describe the original and translated files, not the
            // delta, so any delta with the right result will do. -S none turns secondary
            // compression off.
            std::string cmd = std::string("xdelta3 -e -f -S none ") + level + "-s '" + p("game/") + f + "' '" + p("trad/") + f +
                              "' '" + p("patch/") + f + ".xdelta'";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        fs::remove_all(p("out"));
        EXPECT_EQ(run({"applica", "patch", "game", "out"}).status, 0) << level;
        EXPECT_TRUE(tree("out") == tree("trad")) << level;
    }
}

// Changes or removes one file of the copy per row. An equal file counts as much as a delta's
// source: same.txt is merely copied to the output, yet a change in it stops the whole run.
TEST_F(OfficinaPatchCli, ACopyThatIsNotTheVersionIsRefusedBeforeAnythingIsWritten) {
    make_game();
    ASSERT_EQ(run({"patch", "game", "trad", "patch"}).status, 0);
    struct Row {
        const char* name;
        const char* file;  // changed or removed in the copy
        bool remove;
        // Null for the changed files, whose expected line is built below from the sums before and
        // after.
        const char* line;  // for a removed file
    } rows[] = {
        {"changed", "same.txt", false, nullptr},
        {"changed_delta_source", "disc/loose.bin", false, nullptr},
        {"missing", "deep/er/still.bin", true, "errore: manca il file deep/er/still.bin nel gioco\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        copy_game("copy");
        std::string want;
        if (r.remove) {
            fs::remove(p(std::string("copy/") + r.file));
            want = r.line;
        } else {
            std::string before = get(std::string("copy/") + r.file);
            std::string after = before;
            // Flips one bit and keeps the size, so the sums alone can reveal it. In same.txt, 22
            // bytes long, byte 11 turns from 'u' to 't'.
            after[after.size() / 2] ^= 1;
            put(std::string("copy/") + r.file, after);
            want = std::string("errore: ") + r.file + ": non è la versione del gioco per cui è fatta la patch (attesa: " +
                   sum_text(before) + "; trovata: " + sum_text(after) + ")\n";
        }
        // Exactly one error line is expected, for the file touched, followed by the closing line;
        // the untouched files must not be reported.
        expect(run({"applica", "patch", "copy", "out"}),
               want + "La copia del gioco non è quella per cui è fatta la patch: nulla è stato scritto - Operazione non riuscita\n", 2);
        expect_nothing_written("out");
        fs::remove_all(p("copy"));
    }
}

// The cases share one tree, so each mistake is undone before the next. One left behind would be
// reported in place of the case under test.
TEST_F(OfficinaPatchCli, PatchRefusesWhatItCannotHold) {
    make_game();
    fs::remove(p("trad/same.txt"));
    expect(run({"patch", "game", "trad", "patch"}),
           "errore: Il file same.txt dell'originale manca nella traduzione\nPatch non scritta - Operazione non riuscita\n", 2);
    put("trad/same.txt", get("game/same.txt"));
    put("trad/LEGGIMI.txt", "mio");
    expect(run({"patch", "game", "trad", "patch"}),
           "errore: Il file LEGGIMI.txt ha un nome riservato alla patch\nPatch non scritta - Operazione non riuscita\n", 2);
    fs::remove(p("trad/LEGGIMI.txt"));
    // A name only a Linux system holds; Windows never shows it to the
    // program at all.
    const char* prefix = getenv("VEST_RUN_PREFIX");
    // With a non-empty VEST_RUN_PREFIX this case is left out.
    if (prefix == nullptr || *prefix == '\0') {
        put("trad/nul.txt", "x");
        expect(run({"patch", "game", "trad", "patch"}),
               "errore: Il nome nul.txt non è portabile: la patch non lo può contenere\nPatch non scritta - Operazione non riuscita\n", 2);
        fs::remove(p("trad/nul.txt"));
    }
    expect(run({"patch", "game", "trad", "game/patch"}),
           "La destinazione game/patch non può stare in game né coincidere con essa - Operazione non riuscita\n", 2);
    put("old.zip", "mine");
    expect(run({"patch", "game", "trad", "old.zip"}), "Il file old.zip esiste già: Officina non lo sostituisce - Operazione non riuscita\n", 2);
    // The refusal must come before the file is opened for writing, or its content would be lost.
    EXPECT_EQ(get("old.zip"), "mine");
    // None of the refused runs above may have left a patch folder.
    EXPECT_FALSE(exists("patch"));
}

// A destination may not lie in the game or the patch, nor contain the game, however the path is
// spelled. The messages repeat it as typed, while the comparison has to see through dots and
// links.
TEST_F(OfficinaPatchCli, DestinationRules) {
    make_game();
    ASSERT_EQ(run({"patch", "game", "trad", "patch"}).status, 0);
    // Makes link/x a path that looks separate but lies inside the game, so comparing the text of
    // the paths would miss it.
    fs::create_symlink(p("game"), p("link"));
    put("full/mine.txt", "mio");
    put("afile", "mio");
    fs::create_directories(p("game/sub"));
    struct Row {
        const char* dest;
        std::string out;
    } rows[] = {
        {"game", "La destinazione game non può stare in game né coincidere con essa"},
        {"game/sub/out", "La destinazione game/sub/out non può stare in game né coincidere con essa"},
        {"./game/../game/x", "La destinazione ./game/../game/x non può stare in game né coincidere con essa"},
        {"link/x", "La destinazione link/x non può stare in game né coincidere con essa"},
        {".", "La destinazione . non può contenere game"},
        {"patch/out", "La destinazione patch/out non può stare in patch né coincidere con essa"},
        {"full", "La destinazione full non è vuota"},
        {"afile", "afile esiste e non è una cartella"},
    };
    for (const Row& r : rows) expect(run({"applica", "patch", "game", r.dest}), r.out + " - Operazione non riuscita\n", 2, r.dest);
    // Refused destinations keep what they held, and nothing was created in game/sub on the way to
    // out.
    EXPECT_EQ(get("full/mine.txt"), "mio");
    EXPECT_EQ(get("afile"), "mio");
    EXPECT_TRUE(fs::is_empty(p("game/sub")));
    // An empty folder is taken.
    fs::create_directories(p("empty"));
    EXPECT_EQ(run({"applica", "patch", "game", "empty"}).status, 0);
    EXPECT_TRUE(tree("empty") == tree("trad"));
}

// Edits a good patch one point at a time. The last run uses the restored patch and must succeed,
// which shows that the edits caused the failures and that no leftover blocks "out".
TEST_F(OfficinaPatchCli, HostilePatchesAreRefusedAndAFailureLeavesNothing) {
    make_game();
    ASSERT_EQ(run({"patch", "game", "trad", "patch"}).status, 0);
    std::string manifest = get("patch/officina-patch.json");
    // Replaces the first occurrence in a copy of the manifest. The quotes in the search text make
    // it match a whole JSON string, not the tail of a longer path. Text that is not found fails
    // the test and returns the manifest unchanged.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string m = manifest;
        size_t at = m.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? m : m.replace(at, from.size(), to);
    };
    struct Row {
        const char* name;
        std::string manifest;
        std::string out;
    } rows[] = {
        {"path_going_up", with("\"deep/nuovo.dat\"", "\"../nuovo.dat\""),
         "patch: percorso non sicuro nel manifesto: ../nuovo.dat - Operazione non riuscita\n"},
        {"absolute_path", with("\"same.txt\"", "\"/tmp/same.txt\""),
         "patch: percorso non sicuro nel manifesto: /tmp/same.txt - Operazione non riuscita\n"},
        {"member_missing", with("\"deep/nuovo.dat\"", "\"deep/altro.dat\""), "Manca deep/altro.dat nella patch - Operazione non riuscita\n"},
    };
    for (const Row& r : rows) {
        put("patch/officina-patch.json", r.manifest);
        expect(run({"applica", "patch", "game", "out"}), r.out, 2, r.name);
        expect_nothing_written("out");
        // Joined to "out", the path ../nuovo.dat would land here, beside the destination.
        EXPECT_FALSE(fs::exists(p("nuovo.dat")));
    }
    put("patch/officina-patch.json", manifest);
    // A delta damaged on the way: the decoder or the result's sums stop it,
    // and no translated game is left.
    std::string delta = get("patch/disc/arc.afs.xdelta");
    std::string broken = delta;
    // Flips one bit near the end of the delta, so its start is still well formed and the damage
    // lies deep in the data.
    broken[broken.size() - 3] ^= 0x40;
    put("patch/disc/arc.afs.xdelta", broken);
    vt::RunResult r = run({"applica", "patch", "game", "out"});
    EXPECT_EQ(r.status, 2);
    // Matches fragments, since the detail of the message depends on which check notices the damage
    // first.
    EXPECT_NE(r.out.find("errore: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Gioco tradotto non scritto - Operazione non riuscita\n"), std::string::npos) << r.out;
    expect_nothing_written("out");
    put("patch/disc/arc.afs.xdelta", delta);
    EXPECT_EQ(run({"applica", "patch", "game", "out"}).status, 0);
}

// Gives two paths and no command word: the program must tell the patch from the game by itself,
// and it names the destination after the game, "game" giving "game tradotto".
TEST_F(OfficinaPatchCli, TheGameAndThePatchDroppedTogetherAreApplied) {
    make_game();
    ASSERT_EQ(run({"patch", "game", "trad", "patch.zip"}).status, 0);
    // Either order, as a file manager passes them.
    expect(run({"patch.zip", "game"}),
           "Officina applica: 5 file, 2 dai delta, 1 nuovi, 2 copiati\nGioco tradotto scritto in game tradotto - Operazione riuscita\n", 0);
    EXPECT_TRUE(tree("game tradotto") == tree("trad"));
    // Removed so that the comparison after the second order cannot pass on the first run's output.
    fs::remove_all(p("game tradotto"));
    EXPECT_EQ(run({"game", "patch.zip"}).status, 0);
    EXPECT_TRUE(tree("game tradotto") == tree("trad"));
    // Two folders of which none is a patch: what to drop.
    vt::RunResult r = run({"game", "trad"});
    // Status 1 marks a call that was not understood; work that was understood but refused or
    // failed ends with 2 in the tests above.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("la cartella del gioco insieme alla patch"), std::string::npos) << r.out;
    EXPECT_FALSE(exists("trad tradotto"));
}

TEST_F(OfficinaPatchCli, WrongWordCountsShowTheUsage) {
    // One word too few for patch and one too many for applica. The first list spells out its type
    // because the loop needs one to deduce; the second is converted to it.
    for (std::vector<std::string> args : {std::vector<std::string>{"patch", "a", "b"}, {"applica", "a", "b", "c", "d"}}) {
        vt::RunResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("Officina applica PATCH GIOCO DESTINAZIONE"), std::string::npos);
    }
}

}  // namespace
