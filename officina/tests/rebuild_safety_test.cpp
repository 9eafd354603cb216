// ricostruisci against a work folder that lies and destinations it must
// not write: the sample game opened once per case, then one change, then
// the exact status, message and files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "game_tree.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// tree() leaves this name out only when it sits directly in the folder being listed: the
// comparison is with the whole relative path, so a file of the same name deeper down would still
// show.
const char* const kRecord = ".officina-ricostruzione.json";
// The two scripts lie in different archives, scene/events.afs and data/voices.afs, so a test can
// spoil or edit one archive and watch what becomes of the other.
const char* const kScript = "work/scene/events.afs/gate.l62c.txt";
const char* const kOtherScript = "work/data/voices.afs/151.l62c.txt";

// Every regular file and link below root with its bytes (a link as "->"
// and where it leads), the record left out unless asked for.
using Tree = std::map<std::string, std::string>;

// Cases share one scratch directory and leave changes behind in it, so the tests here call
// open_game() again for each case, inside their loops. By convention t/g is the game, work the
// opened folder and dest the usual destination.
class RebuildSafetyCli : public vt::CliFixture {
protected:
    RebuildSafetyCli() : vt::CliFixture("Officina") {}

    // For the calls to the filesystem library made by the tests themselves, which need a full
    // path. Command lines, get() and put() take the relative name, and the expected messages show
    // that same relative name.
    std::string p(const std::string& rel) const { return dir.path(rel); }
    // A file with the folders above it.
    void place(const std::string& rel, const std::string& bytes) {
        fs::create_directories(fs::path(p(rel)).parent_path());
        put(rel, bytes);
    }

    // The sample game in t/g, opened into work.
    void open_game() {
        start_over();
        std::vector<demo::GameFile> files;
        // A failed ASSERT leaves open_game() alone, not the test that called it: the caller goes
        // on with its next line, and the failure is still reported.
        ASSERT_TRUE(demo::makeGameTree(files));
        ASSERT_TRUE(demo::writeGameTree(p("t/g"), files));
        vt::RunResult r = run({"apri", "t/g", "work", "-q"});
        ASSERT_EQ(r.status, 0) << r.out;
    }

    // A root that doesn't exist gives an empty map, so a destination missing before and after a
    // run compares equal. Empty folders and pipes leave no trace either, so where the difference
    // matters a test must ask the filesystem directly.
    Tree tree(const std::string& rel, bool with_record = false) const {
        Tree t;
        if (!fs::exists(fs::symlink_status(p(rel)))) return t;
        // The iterator doesn't enter links to folders unless told to. A link inside the root
        // therefore stays one entry, and files behind it are not taken for files of the tree.
        for (auto it = fs::recursive_directory_iterator(p(rel)); it != fs::recursive_directory_iterator(); ++it) {
            // generic_string() separates with '/' on every system, so the names match the
            // manifest's paths and the literals in the tests.
            std::string name = it->path().lexically_relative(p(rel)).generic_string();
            if (!with_record && name == kRecord) continue;
            // The link test must come first: is_regular_file() follows links, and a link to a game
            // file would otherwise be stored with that file's bytes and look just like a proper
            // copy of it.
            if (it->is_symlink()) t[name] = "-> " + fs::read_symlink(it->path()).string();
            else if (it->is_regular_file()) t[name] = vt::read_file(it->path().string());
        }
        return t;
    }
    // The names of every entry of the scratch directory outside `except`.
    std::vector<std::string> all_but(const std::string& except) const {
        std::vector<std::string> out;
        for (const std::string& f : files())
            if (f != except && f.compare(0, except.size() + 1, except + "/") != 0) out.push_back(f);
        return out;
    }

    // ordered_json keeps the keys in the order of the file, so after put_manifest() the manifest
    // differs in the entry a case changed and not in the order of its keys.
    json manifest() const { return json::parse(get("work/officina.json")); }
    void put_manifest(const json& j) { put("work/officina.json", j.dump(1, '\t')); }
    // Returns a reference into j, so a case changes the manifest in place. When the path is
    // missing the test is marked failed, and the first entry is returned just to have something to
    // refer to.
    static json& file_entry(json& j, const std::string& path) {
        for (json& f : j["file"])
            if (f["percorso"] == path) return f;
        ADD_FAILURE() << path << " not in the manifest";
        return j["file"][0];
    }

    // A line added after the first <text> of a script.
    void edit(const std::string& rel, const std::string& words) {
        // Inserts words in front of the first text, past the line breaks that follow the tag: with
        // "Una ", the script "<text>\r\nCiao" becomes "<text>\r\nUna Ciao". The callers pass no
        // line break, so the words join the line already there instead of adding one.
        std::string t = get(rel);
        size_t at = t.find("<text>");
        ASSERT_NE(at, std::string::npos) << rel;
        // Six is the length of "<text>". The loop after it also stops at the end of the script,
        // where t[at] reads as a null character.
        at += 6;
        while (t[at] == '\r' || t[at] == '\n') at++;
        t.insert(at, words);
        put(rel, t);
    }

    // Any non-empty VEST_RUN_PREFIX counts as Wine, whatever it holds; unset or empty means a
    // native run. The answer decides which cases are skipped and, for read-only files, which
    // outcome is expected.
    static bool under_wine() {
        const char* prefix = getenv("VEST_RUN_PREFIX");
        return prefix != nullptr && *prefix != '\0';
    }
    static bool has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }
    // The search starts at the last character but one, to pass over the final newline: for
    // "a\nb\n" it finds the break at index 1 and returns "b\n". The newline stays in the result,
    // so an exact comparison has to include it.
    static std::string last_line(const std::string& out) {
        size_t from = out.size() < 2 ? 0 : out.rfind('\n', out.size() - 2);
        return from == std::string::npos ? out : out.substr(from + 1);
    }
};

// Every lie in the manifest is refused before anything is written, naming
// the entry, and no file appears anywhere.
TEST_F(RebuildSafetyCli, ManifestLiesAreRefusedBeforeAnythingIsWritten) {
    // lie changes the parsed manifest, and says is a piece the output must contain. Where says
    // ends after the entry's name, as in "officina.json: data/voices.afs: ", the test fixes which
    // entry is blamed and leaves the reason open.
    struct Case {
        const char* what;
        std::function<void(json&)> lie;
        const char* says;
    };
    // Each case tells one lie about an otherwise sound manifest, so that the refusal can be put
    // down to it. A new case should keep to that, or an earlier check may answer in place of the
    // one meant.
    const Case cases[] = {
        {"a file's path up and out", [](json& j) { file_entry(j, "font/24.fnt")["percorso"] = "../x"; },
         "officina.json: ../x: percorso non valido"},
        {"an absolute path", [](json& j) { file_entry(j, "font/24.fnt")["percorso"] = "/tmp/officina-x"; },
         "officina.json: /tmp/officina-x: percorso non valido"},
        {"a path through the hidden copies", [](json& j) { file_entry(j, "font/24.fnt")["percorso"] = ".officina/x"; },
         "officina.json: .officina/x: percorso non valido"},
        {"an empty folder up and out", [](json& j) { j["cartelle_vuote"] = {"../../d"}; },
         "officina.json: cartelle_vuote: ../../d: percorso non valido"},
        {"one file twice", [](json& j) { file_entry(j, "font/24.fnt")["percorso"] = "font/eng24.fnt"; },
         "officina.json: font/eng24.fnt: file ripetuto"},
        {"a member named up and out",
         [](json& j) {
             // Name and path are changed together, so the path is still the archive's path, a
             // slash and the member's name. The two agree, and what is left to refuse is the name
             // itself, which from scene/events.afs climbs to ../evil.
             json& m = file_entry(j, "scene/events.afs")["membri"][1];
             m["nome"] = "../../../evil";
             m["percorso"] = "scene/events.afs/../../../evil";
         },
         "officina.json: scene/events.afs: nome di membro non valido"},
        {"a header block of 8 bytes", [](json& j) { file_entry(j, "data/voices.afs")["disposizione"]["intestazione"] = 8; },
         "officina.json: data/voices.afs: "},
        {"a name table pointer far out",
         [](json& j) { file_entry(j, "scene/events.afs")["disposizione"]["tabella_nomi"]["puntatore"] = 100000000; },
         "officina.json: scene/events.afs: puntatore della tabella dei nomi fuori dall'intestazione"},
        {"a name table far out",
         [](json& j) { file_entry(j, "scene/events.afs")["disposizione"]["tabella_nomi"]["offset"] = 100000000; },
         "officina.json: scene/events.afs: un membro esce dal file"},
        {"a name table too short",
         [](json& j) { file_entry(j, "scene/events.afs")["disposizione"]["tabella_nomi"]["dimensione"] = 8; },
         "officina.json: scene/events.afs: "},
        {"a member's offset on another",
         [](json& j) {
             // Both members now start at the same byte, the plainest form of overlap; their sizes
             // stay as they were.
             json& m = file_entry(j, "scene/events.afs")["membri"];
             m[1]["offset"] = m[0]["offset"];
         },
         "officina.json: scene/events.afs: membri sovrapposti"},
        {"a member's size past the file",
         [](json& j) { file_entry(j, "data/world.afs")["membri"][2]["dimensione"] = 4000000000u; },
         "officina.json: data/world.afs: "},
        {"an alignment of 3", [](json& j) { file_entry(j, "data/world.afs")["disposizione"]["allineamento"] = 3; },
         "officina.json: data/world.afs: allineamento non valido"},
        {"a kind this build does not know", [](json& j) { file_entry(j, "data/world.afs")["genere"] = "zip"; },
         "data/world.afs: genere sconosciuto \"zip\""},
        {"a form this build does not know", [](json& j) { file_entry(j, "font/24.fnt")["forma"]["genere"] = "video"; },
         "font/24.fnt: forma sconosciuta \"video\""},
        {"a number that is a word", [](json& j) { file_entry(j, "font/24.fnt")["dimensione"] = "molti"; },
         "voce 3 (font/24.fnt): "},
        {"a number no integer holds", [](json& j) { file_entry(j, "font/24.fnt")["dimensione"] = 2.2e161; },
         "voce 3 (font/24.fnt): numero non valido"},
        {"a width that is a fraction", [](json& j) { j["larghezza_massima"] = 0.5; }, "numero non valido"},
        {"a hash that is none", [](json& j) { file_entry(j, "font/24.fnt")["hash"] = "../.."; },
         "officina.json: font/24.fnt: hash non valido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_game();
        json j = manifest();
        c.lie(j);
        put_manifest(j);
        // Taken after the false manifest is in place, so that the lie itself is no difference. The
        // list holds names, not bytes: it shows a file or folder that appeared or vanished, in the
        // whole scratch directory and not just in dest.
        std::vector<std::string> before = files();
        vt::RunResult r = run({"ricostruisci", "work", "dest"});
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(has(r.out, c.says)) << r.out;
        EXPECT_TRUE(has(last_line(r.out), "Operazione non riuscita")) << r.out;
        EXPECT_EQ(files(), before) << "nothing is written, in the destination or anywhere else";
    }
}

// The game folder is never written, whatever the paths say, and neither
// is a folder some other program or person filled.
TEST_F(RebuildSafetyCli, OnlyANewFolderOrAnEarlierRebuildIsWritten) {
    // setup runs on a freshly opened game, before the snapshots are taken, so what it places
    // counts as the state to preserve.
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* dest;
        const char* says;  // nullptr: the rebuild succeeds
        bool links;        // needs links the Windows programs under Wine do not see as such
    };
    // Moving t/g shows that recognising the path isn't enough: t/moved is no longer the folder
    // that was opened, and is refused because its files come from no rebuild. The links named l
    // have the relative target "t/g", which resolves from the scratch directory they stand in.
    const Case cases[] = {
        {"the game folder", [] {}, "t/g", "La destinazione coincide con l'origine dei file",
         false},
        {"the game folder moved", [this] { fs::rename(p("t/g"), p("t/moved")); }, "t/moved",
         "La destinazione contiene t/moved/data/voices.afs, che non viene da una ricostruzione", false},
        {"a folder above the game", [] {}, "t", "La destinazione contiene la cartella del gioco",
         false},
        {"a folder inside the game", [] {}, "t/g/out", "La destinazione sta dentro la cartella del gioco",
         false},
        {"the game folder behind a link", [this] { fs::create_directory_symlink("t/g", p("l")); }, "l",
         "La destinazione coincide con l'origine dei file", true},
        {"a folder inside the game once moved", [this] { fs::rename(p("t/g"), p("t/moved")); },
         "t/moved/out", "che contiene i file del gioco", false},
        {"inside the game through a link", [this] { fs::create_directory_symlink("t/g", p("l")); },
         "l/out", "La destinazione sta dentro la cartella del gioco", true},
        {"a folder of the user's",
         [this] { place("mine/a/notes.txt", "mine"); }, "mine",
         "La destinazione contiene mine/a/notes.txt, che non viene da una ricostruzione", false},
        {"a read-only file of the user's",
         [this] {
             // The file has the same relative path as a file of the game, so a matching name must
             // not be taken as proof of an earlier rebuild. It is read-only too, yet the message
             // expected is the one about where it came from.
             place("mine/font/24.fnt", "mine");
             fs::permissions(p("mine/font/24.fnt"), fs::perms::owner_read);
         },
         "mine", "La destinazione contiene mine/font/24.fnt, che non viene da una ricostruzione", false},
        {"a link to a game file",
         [this] {
             fs::create_directories(p("mine/font"));
             // The target is a full path because a relative one would be resolved from mine/font,
             // where the link stands.
             fs::create_symlink(p("t/g/font/24.fnt"), p("mine/font/24.fnt"));
         },
         "mine", "La destinazione contiene mine/font/24.fnt, che non viene da una ricostruzione", true},
        {"a link to the game's folder",
         [this] {
             fs::create_directories(p("mine"));
             // Writing mine/font/24.fnt through this link would land on t/g/font/24.fnt, in the
             // game itself. Hence the folders on the way to a file matter as much as the file's
             // own place.
             fs::create_directory_symlink(p("t/g/font"), p("mine/font"));
         },
         "mine", "mine/font è un collegamento a una cartella", true},
        {"an earlier rebuild of another game",
         [this] {
             // mine ends up as a genuine, complete rebuild, but one made from w2. Rebuilding work
             // into it must fail all the same: it is not enough that some rebuild made the folder.
             place("other/x.bin", "x");
             ASSERT_EQ(run({"apri", "other", "w2", "-q"}).status, 0);
             ASSERT_EQ(run({"ricostruisci", "w2", "mine", "-q"}).status, 0);
         },
         "mine", "La destinazione mine è la ricostruzione di un'altra cartella di lavoro", false},
        {"an empty folder", [] {}, "empty", nullptr, false},
        {"parts left by a killed run",
         [this] {
             // dest holds these two files and no record, as no rebuild into it has finished. They
             // must neither count as someone's files nor survive: the comparison with t/g further
             // down fails if one is left.
             place("dest/font/.24.fnt-part.a1b2c3", "half");
             place("dest/.voices.afs-part.zzzzzz", "half");
         },
         "dest", nullptr, false},
    };
    for (const Case& c : cases) {
        if (c.links && under_wine()) continue;
        SCOPED_TRACE(c.what);
        open_game();
        c.setup();
        if (std::string(c.dest) == "empty") fs::create_directories(p("empty"));
        // The snapshot covers t and not just t/g, so it also catches writes beside the game and
        // still works when the case has moved it to t/moved. The destination is read with its
        // record, so a record written into a refused folder shows as a change.
        Tree game = tree("t"), other = tree(c.dest, true);
        vt::RunResult r = run({"ricostruisci", "work", c.dest});
        EXPECT_TRUE(tree("t") == game) << "the game and everything beside it stay as they were";
        if (c.says == nullptr) {
            EXPECT_EQ(r.status, 0) << r.out;
            // Here the record is left out, because the new rebuild has one and the game folder
            // doesn't.
            EXPECT_TRUE(tree(c.dest) == tree("t/g")) << "the whole game, and no part file";
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(has(r.out, c.says)) << r.out;
        EXPECT_TRUE(tree(c.dest, true) == other) << "the destination stays as it was";
    }
}

// In an earlier rebuild: a link where a file goes is replaced by the file
// (the game file it led to untouched), a file changed by hand is written
// again and named, a pipe or folder in a file's place is refused.
TEST_F(RebuildSafetyCli, WhatTookARebuiltFilesPlace) {
    // spoil changes a finished rebuild. A status of 0 still goes with a message in says: the run
    // repairs the file, but must tell the user about it.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int status;
        const char* says;
        bool posix;  // links and pipes: not under Wine
    };
    const Case cases[] = {
        {"a link to the game file",
         [this] {
             // The old file has to go first, since a link can't be created over an existing name.
             fs::remove(p("dest/font/24.fnt"));
             fs::create_symlink(p("t/g/font/24.fnt"), p("dest/font/24.fnt"));
         },
         0, "dest/font/24.fnt è stato sostituito da un collegamento dopo l'ultima ricostruzione: è scritto di nuovo", true},
        {"a change by hand", [this] { place("dest/font/24.fnt", "changed"); }, 0,
         "dest/font/24.fnt è stato cambiato dopo l'ultima ricostruzione: è scritto di nuovo", false},
        {"a file deleted", [this] { fs::remove(p("dest/font/24.fnt")); }, 0,
         "dest/font/24.fnt manca dopo l'ultima ricostruzione: è scritto di nuovo", false},
        {"a pipe", [this] {
             fs::remove(p("dest/font/24.fnt"));
             // Opening a pipe to read normally waits for a writer, and there is none here. A run
             // that opened it before checking its kind would hang instead of returning status 2.
             ASSERT_EQ(mkfifo(p("dest/font/24.fnt").c_str(), 0600), 0);
         },
         2, "dest/font/24.fnt non è un file regolare", true},
        {"a folder", [this] {
             fs::remove(p("dest/font/24.fnt"));
             // The inner folder x makes 24.fnt a folder that isn't empty, which a plain remove
             // would not delete.
             fs::create_directories(p("dest/font/24.fnt/x"));
         },
         2, "dest/font/24.fnt non è un file regolare", false},
    };
    for (const Case& c : cases) {
        if (c.posix && under_wine()) continue;
        SCOPED_TRACE(c.what);
        open_game();
        ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
        c.spoil();
        // Taken after spoil, while dest may hold a link into t/g: a run that wrote through the
        // link instead of replacing it would change this tree.
        Tree game = tree("t");
        vt::RunResult r = run({"ricostruisci", "work", "dest"});
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_TRUE(has(r.out, c.says)) << r.out;
        EXPECT_TRUE(tree("t") == game) << "the game stays as it was";
        if (c.status == 0) {
            EXPECT_TRUE(tree("dest") == tree("t/g"));
            EXPECT_FALSE(fs::is_symlink(p("dest/font/24.fnt")));
        }
    }
}

// A rebuilt file made read-only is replaced where the system allows it
// (Linux), and refused before anything is written where it does not
// (Windows).
TEST_F(RebuildSafetyCli, ReadOnlyRebuiltFile) {
    open_game();
    ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    // Without an edit the archive would count as unchanged and be left alone, and its permissions
    // would never be put to the test.
    edit(kScript, "Una riga tradotta ");
    // permissions() replaces the whole set by default, so the write bits go for everyone, the
    // owner included.
    fs::permissions(p("dest/scene/events.afs"), fs::perms::owner_read | fs::perms::group_read);
    Tree before = tree("dest", true);
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    // On Linux, replacing a name in a folder depends on the folder's permissions and not on the
    // file's, so the rebuild can succeed. In the other branch the record is compared too, as
    // nothing at all may have changed.
    if (under_wine()) {
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(has(r.out, "che è di sola lettura")) << r.out;
        EXPECT_TRUE(has(last_line(r.out), "la destinazione è rimasta com'era")) << r.out;
        EXPECT_TRUE(tree("dest", true) == before);
    } else {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_FALSE(get("dest/scene/events.afs") == before["scene/events.afs"]);
    }
}

// A failed rebuild leaves its destination exactly as it was (an earlier
// complete rebuild stays complete) and says so last.
TEST_F(RebuildSafetyCli, FailedRebuildLeavesTheDestinationAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* says;
    };
    // The first three cases also make a valid edit, so there is something good to write beside the
    // error. The last one edits nothing that is meant to be edited: a changed copy of an original
    // is enough to stop the run.
    const Case cases[] = {
        {"a text with an error beside a good one",
         [this] {
             edit(kOtherScript, "Una riga tradotta ");
             // The escapes are the UTF-8 bytes of curly quotation marks, the error this script is
             // meant to contain; the edit to the other script is a good one.
             edit(kScript, "Virgolette \xE2\x80\x9Cstorte\xE2\x80\x9D ");
         },
         "scene/events.afs/gate.l62c.txt"},
        {"a broken PNG",
         [this] {
             edit(kOtherScript, "Una riga tradotta ");
             put("work/font/24.fnt.png", "not a PNG");
         },
         "font/24.fnt.png"},
        {"an edited untranslated copy",
         [this] {
             edit(kScript, "Una riga tradotta ");
             // This changes the stored copy of the same script that was just edited properly. The
             // message has to name the copy and point to the script the user should edit instead.
             edit("work/.officina/testi/scene/events.afs/gate.l62c.txt", "Di nascosto ");
         },
         ".officina/testi/scene/events.afs/gate.l62c.txt: la copia dell'originale è stata modificata; il file da "
         "modificare è scene/events.afs/gate.l62c.txt"},
        {"an original copy changed under an unedited form",
         [this] { put("work/.officina/originali/font/eng24.fnt", "other bytes"); },
         ".officina/originali/font/eng24.fnt: la copia dell'originale è stata modificata; il file da modificare è "
         "font/eng24.fnt.png"},
    };
    for (const Case& c : cases) {
        // Four cases, each with and without an earlier rebuild, make eight runs. The earlier one
        // is made before spoil, from a sound work folder, so it is complete.
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", into an earlier rebuild" : ", into a new folder"));
            open_game();
            if (earlier) {
                ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
            }
            Tree before = tree("dest", true);
            c.spoil();
            vt::RunResult r = run({"ricostruisci", "work", "dest"});
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_TRUE(has(r.out, c.says)) << r.out;
            // Compared whole, newline included, so nothing may be printed after this line.
            EXPECT_EQ(last_line(r.out),
                      "Ricostruzione non riuscita, la destinazione è rimasta com'era - Operazione non riuscita\n");
            EXPECT_TRUE(tree("dest", true) == before);
            // The trees can't tell a missing folder from an empty one, as both give an empty map,
            // so the folder itself is checked.
            EXPECT_EQ(fs::exists(p("dest")), earlier) << "a folder it made goes again";
        }
    }
}

// An archive whose skeleton was edited by hand is not rebuilt, and what
// was edited inside it is not counted among the edits of the run: only
// the script edited in another archive is.
TEST_F(RebuildSafetyCli, AnEditedSkeletonTakesItsArchiveOutOfTheRun) {
    open_game();
    edit(kScript, "Una riga tradotta ");
    edit(kOtherScript, "Un'altra riga ");
    const std::string skel = "work/.officina/scheletri/scene/events.afs.scheletro";
    std::string bytes = get(skel);
    // Flips the lowest bit of the last byte. The length stays the same, so a check of the size
    // alone would not notice the change.
    bytes.back() ^= 1;
    put(skel, bytes);
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(has(r.out, "errore: scene/events.afs: .officina/scheletri/scene/events.afs.scheletro: la copia "
                           "dell'originale è stata modificata; i file da modificare sono in scene/events.afs/\n"))
        << r.out;
    // Two scripts were edited, but the one in events.afs drops out with its archive, which leaves
    // 1. The leading comma and space keep a number such as 11 from matching.
    EXPECT_TRUE(has(r.out, ", 1 modificati, ")) << r.out;
    EXPECT_FALSE(has(r.out, "gate.l62c.txt")) << r.out;
}

// Into an earlier rebuild only the files whose sources changed are
// written again; the others keep their very file.
TEST_F(RebuildSafetyCli, AnEarlierRebuildIsBroughtUpToDate) {
    open_game();
    ASSERT_EQ(run({"ricostruisci", "work", "dest", "-q"}).status, 0);
    std::map<std::string, fs::file_time_type> was;
    // The record is not among these files, so its own time is free to change when the rebuild runs
    // again.
    for (const auto& f : tree("dest")) was[f.first] = fs::last_write_time(p("dest/" + f.first));
    edit(kScript, "Una riga tradotta ");
    vt::RunResult r = run({"ricostruisci", "work", "dest"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "Officina ricostruisci: 6 file, 1 modificati, 1 ricostruiti, 0 non riusciti\n")) << r.out;
    EXPECT_TRUE(has(r.out, "5 file invariati dall'ultima ricostruzione, lasciati come erano\n")) << r.out;
    // Both sides are truth values. For scene/events.afs the right side is false, so its time must
    // have changed; for the other five it is true, so theirs must be the same.
    for (const auto& f : was)
        EXPECT_EQ(fs::last_write_time(p("dest/" + f.first)) == f.second, f.first != "scene/events.afs") << f.first;
    // The same files as a full rebuild into a new folder.
    ASSERT_EQ(run({"ricostruisci", "work", "full", "-q"}).status, 0);
    EXPECT_TRUE(tree("dest") == tree("full"));
    // Nothing changed, one file only touched: nothing written, nothing named.
    fs::last_write_time(p("dest/font/24.fnt"), fs::last_write_time(p("dest/font/24.fnt")) - std::chrono::hours(1));
    // The font's time is now an hour earlier while its bytes are the same. A different time alone
    // must therefore not lead to a rewrite or a warning; all 6 files count as unchanged.
    r = run({"ricostruisci", "work", "dest"});
    EXPECT_TRUE(has(r.out, "0 ricostruiti")) << r.out;
    EXPECT_TRUE(has(r.out, "6 file invariati")) << r.out;
    EXPECT_FALSE(has(r.out, "avviso")) << r.out;
}

// A work folder opened from one file rebuilds into DEST/NAME, into a new
// folder, an empty one or its earlier rebuild alike.
TEST_F(RebuildSafetyCli, OneFileGameGoesIntoTheFolderByName) {
    open_game();
    ASSERT_EQ(run({"apri", "t/g/data/world.afs", "one", "-q"}).status, 0);
    fs::create_directories(p("empty"));
    // "empty" stands twice on purpose: the first run finds an empty folder, the second finds the
    // rebuild the first one left there.
    for (const char* dest : {"new", "empty", "empty"}) {
        vt::RunResult r = run({"ricostruisci", "one", dest, "-q"});
        ASSERT_EQ(r.status, 0) << dest << " " << r.out;
        EXPECT_EQ(get(std::string(dest) + "/world.afs"), get("t/g/data/world.afs")) << dest;
        // The one entry is world.afs, as tree() leaves the record out.
        EXPECT_EQ(tree(dest).size(), 1u) << dest;
    }
    // The destination is the folder that holds the game file, so DEST/world.afs would be that very
    // file.
    vt::RunResult r = run({"ricostruisci", "one", "t/g/data", "-q"});
    EXPECT_EQ(r.status, 2) << "the game file's own folder" << r.out;
    EXPECT_TRUE(has(r.out, "La destinazione coincide con l'origine dei file")) << r.out;
}

}  // namespace
