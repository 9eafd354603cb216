#include "road.h"

#include <unistd.h>

#include <filesystem>

#include "platform.h"
#include "po_route.h"
#include "players_side.h"
#include "second_try.h"
#include "rebuilt_checks.h"
#include "road_state.h"
#include "translations.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"Officina", "Arcolet", "Pressivo", "Scribant", "Texelio", "Glifora", "Borsolo"};

bool prepareFolder(const Road& r) {
    std::error_code ec;
    fs::create_directories(r.work, ec);
    if (ec) return false;
    for (const char* name : {kGame, kWork, kOut, kCheck, kPo, kPatch, kCopy, kCopyOut, kChanged, kChangedOut}) {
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
    heading("2. Translating every dump text of the work folder (UTF-8), one through a PO file");
    std::vector<std::string> texts = editableForms(r.at(kWork), ".txt");
    for (const ScriptPlace& p : kScriptPlaces) {
        bool offered = false;
        for (const std::string& t : texts) offered = offered || t == p.text;
        r.checks.check(offered, "Officina offers the %s scene as %s", p.scene, sub(kWork, p.text).c_str());
    }
    // The first scene goes through a PO file, as a team with a translation
    // tool works; the others are edited in the dump texts themselves.
    const std::string viaPo = kScriptPlaces[0].text;
    if (!r.run("Officina", {"esporta", kWork, kPo, "--lingua", "it"})) return false;
    for (const std::string& t : texts) {
        TextEdit e;
        std::string why = t == viaPo ? translateThroughPo(r, t, e) : translateFile(r.at(sub(kWork, t)), e);
        if (!r.checks.check(why.empty(), "%s translated%s%s%s", sub(kWork, t).c_str(),
                            t == viaPo ? " through its PO file (esporta, editor, importa)" : "", why.empty() ? "" : ": ",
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

bool road(Road& r) {
    if (!makeGame(r)) return false;
    heading("1. Opening the game into a work folder");
    if (!r.run("Officina", {"apri", kGame, kWork})) return false;
    con_printf("The editable forms in %s:\n", kWork);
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
    bool checked = checkRebuiltGame(r);
    return secondTry(r) && playersSide(r) && checked;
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
