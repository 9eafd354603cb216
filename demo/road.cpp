#include "road.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "afs_view.h"
#include "archive_checks.h"
#include "check_list.h"
#include "cp1252.h"
#include "dump_edit.h"
#include "file_io.h"
#include "font.h"
#include "game_tree.h"
#include "platform.h"
#include "run_program.h"
#include "script_checks.h"
#include "script_view.h"
#include "text_file.h"
#include "texture.h"
#include "translations.h"
#include "work_edits.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// Everything the road makes, relative to the working folder.
const std::string kGame = "game";
const std::string kWork = "lavoro";
const std::string kOut = "tradotto";
const std::string kCheck = "controlli";
const char* const kPrograms[] = {"Officina", "Arcolet", "Pressivo", "Scribant", "Texelio", "Glifora", "Borsolo"};

// Where Officina offers each scene's dump text: an archive's folder holds
// its members under their stored names, or numbered from 001, each with the
// suffix of its kind, and the text is named after its member.
struct ScriptPlace {
    const char* scene;
    const char* text;              // under the work folder
    const char* archive;           // the game file
    std::vector<size_t> members;   // member numbers from 0, outer to inner
};
const ScriptPlace kScriptPlaces[] = {
    {"gate", "scene/events.afs/gate.l62c.txt", kEventsArchive, {kGateMember}},
    {"forest", "data/world.afs/002.afs/001.l62c.txt", kWorldArchive, {kInnerMember, kForestMember}},
    {"inn", "data/voices.afs/151.l62c.txt", kVoicesArchive, {kInnMember}},
};

// The image edits: an odd value turns every level into another one.
const char* const kTexturePng = "data/world.afs/001.gbix.pvr.png";
const PixelEdit kTextureEdit = {40, 8, 12, 6};
const uint8_t kTextureValue = 0x81;
const char* const kFontPng = "font/eng24.fnt.png";
const PixelEdit kFontEdit = {16 * 5, 0, 16, 16};  // glyph 5's cell, inverted
const uint8_t kFontValue = 0xFF;

std::string sub(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// Arcolet -e names member n (from 1) with at least two digits.
std::string memberFile(size_t i) {
    std::string s = std::to_string(i + 1);
    return s.size() < 2 ? "0" + s : s;
}

struct Road {
    std::string bin, work;
    CheckList checks;
    std::vector<GameFile> game;
    std::map<std::string, TextEdit> texts;  // by path under the work folder
    bool textureEdited = false, fontEdited = false;
    Bytes textureAfter, fontAfter;
    std::vector<std::string> notYet;
    int failedSteps = 0;

    std::string at(const std::string& rel) const { return work + "/" + rel; }

    // Runs a program in the working folder.  @return its exit status, -1
    // when it could not be run.
    int status(const char* program, const std::vector<std::string>& args) {
        int s = runProgram(bin, program, args, work);
        if (s < 0) con_printf("FAILED: %s could not be run from %s\n", program, bin.c_str());
        return s;
    }
    // A nonzero exit status fails the road, and stops what needed it.
    bool run(const char* program, const std::vector<std::string>& args) {
        int s = status(program, args);
        if (s > 0) con_printf("FAILED: %s ended with exit status %d\n", program, s);
        if (s != 0) failedSteps++;
        return s == 0;
    }
    const Bytes* original(const std::string& path) const {
        for (const GameFile& f : game)
            if (f.path == path) return &f.bytes;
        return nullptr;
    }
};

void heading(const char* title) { con_printf("\n== %s\n", title); }

// Shows a piece of text as a translator would see it in an editor.
void show(const std::string& utf8) {
    size_t from = 0;
    while (from < utf8.size()) {
        size_t nl = utf8.find('\n', from);
        if (nl == std::string::npos) nl = utf8.size();
        con_printf("    | %s\n", utf8.substr(from, nl - from).c_str());
        from = nl + 1;
    }
}

std::string firstStanza(const std::string& dump) {
    std::vector<size_t> ends = stanzaEnds(dump);
    return ends.empty() ? dump : dump.substr(0, ends[0] + std::string("\n</stanza>").size());
}

bool prepareFolder(const Road& r) {
    std::error_code ec;
    fs::create_directories(r.work, ec);
    if (ec) return false;
    for (const std::string& name : {kGame, kWork, kOut, kCheck}) {
        fs::remove_all(r.at(name), ec);
        if (ec) return false;
    }
    return true;
}

bool programsPresent(const Road& r) {
    bool all = true;
    for (const char* prog : kPrograms) {
        if (access((r.bin + "/" + prog).c_str(), X_OK) == 0) continue;
        con_printf("FAILED: %s is not in %s; build the suite first (cmake --workflow --preset demo)\n", prog,
                   r.bin.c_str());
        all = false;
    }
    return all;
}

bool makeGame(Road& r) {
    heading("Making the sample game");
    if (!makeGameTree(r.game) || !writeGameTree(r.at(kGame), r.game)) {
        con_printf("FAILED: the sample game could not be made in %s\n", r.at(kGame).c_str());
        return false;
    }
    for (const GameFile& f : r.game) con_printf("wrote %s (%zu bytes)\n", sub(kGame, f.path).c_str(), f.bytes.size());
    con_printf(
        "%s has a name table; %s holds an archive with its own header block and alignment;\n"
        "%s holds %zu members behind a header block of %zu bytes; every scene is L62C-compressed.\n",
        kEventsArchive, kWorldArchive, kVoicesArchive, kVoicesCount, kVoicesHeaderBlock);
    return true;
}

bool translate(Road& r) {
    heading("2. Translating every dump text of the work folder (UTF-8)");
    std::vector<std::string> texts = editableForms(r.at(kWork), ".txt");
    for (const ScriptPlace& p : kScriptPlaces) {
        bool offered = false;
        for (const std::string& t : texts) offered = offered || t == p.text;
        r.checks.check(offered, "Officina offers the %s scene as %s", p.scene, sub(kWork, p.text).c_str());
    }
    for (const std::string& t : texts) {
        TextEdit e;
        std::string why = translateFile(r.at(sub(kWork, t)), e);
        if (!r.checks.check(why.empty(), "%s translated%s%s", sub(kWork, t).c_str(), why.empty() ? "" : ": ",
                            why.c_str()))
            continue;
        r.texts[t] = e;
        for (size_t s = 0; s < kSceneCount; s++)
            for (size_t i = 0; kScenes[s].scene == e.scene && i < kScenes[s].count; i++)
                con_printf("    - %s\n    + %s\n", kScenes[s].lines[i].english, kScenes[s].lines[i].italian);
    }
    for (const ScriptPlace& p : kScriptPlaces) {
        auto it = r.texts.find(p.text);
        if (it == r.texts.end()) continue;
        con_printf("The first stanza of %s, translated:\n", sub(kWork, p.text).c_str());
        show(firstStanza(it->second.edited));
    }
    return !r.texts.empty();
}

void editImages(Road& r) {
    heading("3. Editing a texture and a font through their PNG images");
    struct Job {
        const char* png;
        PixelEdit area;
        uint8_t value;
        bool* done;
        Bytes* after;
    } jobs[] = {{kTexturePng, kTextureEdit, kTextureValue, &r.textureEdited, &r.textureAfter},
                {kFontPng, kFontEdit, kFontValue, &r.fontEdited, &r.fontAfter}};
    for (Job& j : jobs) {
        std::string path = sub(kWork, j.png);
        if (!fs::exists(r.at(path))) {
            std::string note = "Officina wrote no " + path + ": that image edit and its checks are left out";
            con_printf("NOT YET: %s\n", note.c_str());
            r.notYet.push_back(note);
            continue;
        }
        Bytes before;
        std::string why = editPng(r.at(path), j.area, j.value, before, *j.after);
        *j.done = r.checks.check(why.empty(), "%s: %zu x %zu pixels from (%zu, %zu) changed%s%s", path.c_str(),
                                 j.area.width, j.area.height, j.area.x, j.area.y, why.empty() ? "" : ": ", why.c_str());
    }
}

// The edited text as the rebuilt script must dump: Windows-1252, each
// stanza padded with zeros to a multiple of 8 by the inserter.
bool expectedDump(const std::string& scene, const TextEdit& e, std::string& expected, long& blockGrowth) {
    ScriptView view;
    Bytes plain = sceneScript(scene);
    if (!readScriptView(plain, view) || view.stanzaLength.size() != e.growth.size()) return false;
    std::vector<size_t> zeros;
    blockGrowth = 0;
    for (size_t i = 0; i < e.growth.size(); i++) {
        long encoded = long(view.stanzaLength[i]) + e.growth[i];
        long padded = (encoded + 7) / 8 * 8;
        zeros.push_back(size_t(padded - encoded));
        blockGrowth += padded - long(view.stanzaLength[i]);
    }
    size_t bad = 0;
    return utf8_to_cp1252(withPadding(e.edited, zeros), &expected, &bad);
}

// The rebuilt member `dir/file`, an L62C script, expanded and dumped with
// the single-file programs: the dump must be the edited text.
void checkScript(Road& r, const ScriptPlace& p, const std::string& dir, const std::string& file) {
    auto it = r.texts.find(p.text);
    if (it == r.texts.end()) return;
    const std::string dat = sub(dir, file + ".dat"), txt = sub(dir, file + ".txt");
    if (!r.run("Pressivo", {"-e", sub(dir, file), dat}) || !r.run("Scribant", {"-e", dat, txt})) {
        r.checks.check(false, "the %s scene can be expanded and dumped", p.scene);
        return;
    }
    std::string expected, redump;
    long growth = 0;
    bool made = expectedDump(p.scene, it->second, expected, growth);
    bool read = readText(r.at(txt), redump);
    r.checks.check(made && read && redump == expected,
                   "%s dumps to the edited text of %s (Windows-1252, stanzas padded to a multiple of 8)", txt.c_str(),
                   p.text);
    Bytes after;
    readFile(r.at(dat), after);
    checkGrownScript(r.checks, sceneScript(p.scene), after, growth);
    if (read && p.members.size() == 1) {
        con_printf("The first stanza of %s:\n", txt.c_str());
        show(cp1252_to_utf8(firstStanza(redump)));
    }
}

// Takes an archive of the game and its rebuilt form apart with Arcolet -e
// and checks its layout and members; `dir` gets "original" and "rebuilt".
bool checkArchive(Road& r, const std::string& label, const Bytes& orig, const Bytes& rebuilt,
                  const std::string& origFile, const std::string& rebuiltFile, const std::string& dir,
                  const std::set<size_t>& edited) {
    if (!checkArchiveLayout(r.checks, label, orig, rebuilt, edited)) return false;
    const std::string a = sub(dir, "original"), b = sub(dir, "rebuilt");
    std::error_code ec;
    fs::create_directories(r.at(dir), ec);
    if (!r.run("Arcolet", {"-e", origFile, a}) || !r.run("Arcolet", {"-e", rebuiltFile, b})) return false;
    size_t n = 0, same = 0;
    bool ok = true;
    for (; fs::exists(r.at(sub(a, memberFile(n)))); n++) {
        Bytes x, y;
        bool equal = readFile(r.at(sub(a, memberFile(n))), x) && readFile(r.at(sub(b, memberFile(n))), y) && x == y;
        if (equal) same++;
        else if (edited.count(n) == 0) ok = false;
    }
    AfsLayout l;
    readAfsLayout(orig, l);
    r.checks.check(ok && n == l.members.size() && !fs::exists(r.at(sub(b, memberFile(n)))),
                   "Arcolet -e takes %zu members out of both; all but the edited ones are the same (%zu of %zu)", n,
                   same, n);
    return true;
}

void checkTexture(Road& r, const std::string& member) {
    const std::string raw = member + ".raw";
    if (!r.run("Texelio", {"-e", member, raw})) return;
    Bytes got, expect = sampleTexture(kSampleTextureSide), rows = samplePicture(kSampleTextureSide);
    expect.resize(kTextureHeaderSize);
    size_t k = 0;
    for (size_t y = kTextureEdit.y; y < kTextureEdit.y + kTextureEdit.height; y++)
        for (size_t x = kTextureEdit.x; x < kTextureEdit.x + kTextureEdit.width; x++)
            rows[x + y * kSampleTextureSide] = k < r.textureAfter.size() ? r.textureAfter[k++] : 0;
    expect.insert(expect.end(), rows.begin(), rows.end());
    r.checks.check(readFile(r.at(raw), got) && got == expect,
                   "%s holds the original header and picture with the edited texels", raw.c_str());
}

void checkFont(Road& r) {
    const std::string raw = sub(kCheck, "eng24.raw");
    if (!r.run("Glifora", {"-e", sub(kOut, kSmallFontFile), raw})) return;
    Bytes got, expect = sampleGlyphs(kSmallFont);
    size_t k = 0;
    for (size_t y = kFontEdit.y; y < kFontEdit.y + kFontEdit.height; y++)
        for (size_t x = kFontEdit.x; x < kFontEdit.x + kFontEdit.width; x++)
            expect[rawIndexOfSheetPixel(kSmallFont, x, y)] = k < r.fontAfter.size() && r.fontAfter[k++] > 127 ? 0xFF : 0;
    r.checks.check(readFile(r.at(raw), got) && got == expect, "%s holds every glyph as before but the edited ones",
                   raw.c_str());
}

void checkPack(Road& r) {
    const std::string dir = sub(kCheck, "icons");
    if (!r.run("Borsolo", {"-e", sub(kOut, kIconPack), dir})) return;
    bool ok = true;
    const char* names[] = {"icon_sword", "icon_shield", "icon_potion"};
    for (unsigned i = 0; i < 3; i++) {
        Bytes t;
        ok = ok && readFile(r.at(sub(dir, names[i])), t) && t == sampleVqTexture(i + 1);
    }
    r.checks.check(ok, "Borsolo takes the three VQ textures out of the rebuilt pack as they were made");
}

bool verify(Road& r) {
    heading("7. Checking the rebuilt game with the single-file programs");
    std::set<std::string> editedFiles = {kEventsArchive, kWorldArchive, kVoicesArchive};
    if (r.fontEdited) editedFiles.insert(kSmallFontFile);
    for (const GameFile& f : r.game) {
        if (editedFiles.count(f.path) != 0) continue;
        Bytes b;
        r.checks.check(readFile(r.at(sub(kOut, f.path)), b) && b == f.bytes, "%s is byte for byte %s",
                       sub(kOut, f.path).c_str(), sub(kGame, f.path).c_str());
    }
    if (r.fontEdited) checkFont(r);
    checkPack(r);

    std::map<std::string, Bytes> rebuilt;
    for (const char* a : {kEventsArchive, kWorldArchive, kVoicesArchive})
        if (!r.checks.check(readFile(r.at(sub(kOut, a)), rebuilt[a]), "%s can be read", sub(kOut, a).c_str()))
            return false;

    const std::string ev = sub(kCheck, "events");
    if (checkArchive(r, kEventsArchive, *r.original(kEventsArchive), rebuilt[kEventsArchive], sub(kGame, kEventsArchive),
                     sub(kOut, kEventsArchive), ev, {kGateMember}))
        checkScript(r, kScriptPlaces[0], sub(ev, "rebuilt"), memberFile(kGateMember));

    const std::string wo = sub(kCheck, "world");
    std::set<size_t> worldEdits = {kInnerMember};
    if (r.textureEdited) worldEdits.insert(kVillageMember);
    if (checkArchive(r, kWorldArchive, *r.original(kWorldArchive), rebuilt[kWorldArchive], sub(kGame, kWorldArchive),
                     sub(kOut, kWorldArchive), wo, worldEdits)) {
        if (r.textureEdited) checkTexture(r, sub(sub(wo, "rebuilt"), memberFile(kVillageMember)));
        Bytes innerA, innerB;
        const std::string fa = sub(sub(wo, "original"), memberFile(kInnerMember)),
                          fb = sub(sub(wo, "rebuilt"), memberFile(kInnerMember));
        const std::string in = sub(kCheck, "world-inner");
        if (readFile(r.at(fa), innerA) && readFile(r.at(fb), innerB) &&
            checkArchive(r, "the archive inside " + std::string(kWorldArchive), innerA, innerB, fa, fb, in,
                         {kForestMember}))
            checkScript(r, kScriptPlaces[1], sub(in, "rebuilt"), memberFile(kForestMember));
    }

    const std::string vo = sub(kCheck, "voices");
    if (checkArchive(r, kVoicesArchive, *r.original(kVoicesArchive), rebuilt[kVoicesArchive], sub(kGame, kVoicesArchive),
                     sub(kOut, kVoicesArchive), vo, {kInnMember}))
        checkScript(r, kScriptPlaces[2], sub(vo, "rebuilt"), memberFile(kInnMember));
    return true;
}

bool road(Road& r) {
    if (!makeGame(r)) return false;
    heading("1. Opening the game into a work folder");
    if (!r.run("Officina", {"apri", kGame, kWork})) return false;
    con_printf("The editable forms in %s:\n", kWork.c_str());
    for (const char* suffix : {".txt", ".png"})
        for (const std::string& f : editableForms(r.at(kWork), suffix)) con_printf("    %s\n", sub(kWork, f).c_str());
    if (!translate(r)) return false;
    editImages(r);
    heading("4. Checking the edited texts");
    r.checks.check(r.status("Officina", {"controlla", kWork}) == 0, "Officina controlla finds no error");
    heading("5. How far the translation is");
    r.checks.check(r.status("Officina", {"stato", kWork}) == 0, "Officina stato ends with status 0");
    heading("6. Rebuilding the translated game");
    if (!r.run("Officina", {"ricostruisci", kWork, kOut})) return false;
    std::error_code ec;
    fs::create_directories(r.at(kCheck), ec);
    return verify(r);
}

}  // namespace

RoadResult runRoad(const std::string& binDir, const std::string& workDir) {
    Road r;
    // The programs run inside the working folder: both paths must hold
    // from there too.
    std::error_code ec;
    r.bin = fs::absolute(binDir, ec).lexically_normal().string();
    r.work = fs::absolute(workDir, ec).lexically_normal().string();
    con_printf("Vestria 2 translation tools: the whole road with Officina on a sample game\n");
    con_printf("programs: %s\nworking folder: %s\n", r.bin.c_str(), r.work.c_str());
    if (!programsPresent(r)) return kSetupFailed;
    if (!prepareFolder(r)) {
        con_printf("FAILED: the working folder %s could not be prepared\n", r.work.c_str());
        return kSetupFailed;
    }
    bool ran = road(r);
    con_printf("\n");
    for (const std::string& n : r.notYet) con_printf("Left out: %s\n", n.c_str());
    if (!ran || r.failedSteps != 0) {
        con_printf("%s; %d of %d checks so far failed.\n",
                   ran ? "Some programs FAILED" : "The road stopped early", r.checks.failures(), r.checks.total());
        return r.game.empty() ? kSetupFailed : kStepFailed;
    }
    if (r.checks.failures() != 0) {
        con_printf("%d of %d checks FAILED.\n", r.checks.failures(), r.checks.total());
        return kCheckFailed;
    }
    con_printf("All %d checks passed: the translated game is ready in %s.\n", r.checks.total(), r.at(kOut).c_str());
    return kRoadHeld;
}

}  // namespace demo
